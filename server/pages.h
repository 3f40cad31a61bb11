#pragma once
// Small plain pages behind the links the launcher opens in the browser (the
// site, registration, password recovery, the new launcher's download), so
// that every link of a demo opens something. A project replaces them with its
// own web site.
#include <string>
#include <vector>

#include "server/service_settings.h"

namespace brv::service {

// The page as UTF-8 HTML. The download page offers downloads (the names of
// the launcher folder's files, below settings.downloadPrefix) when there are
// any, else the launcher program itself when it is published.
std::string PageHtml(PageKind kind, const ServiceSettings& settings, bool launcherPublished,
                     const std::vector<std::string>& downloads = {});

}  // namespace brv::service
