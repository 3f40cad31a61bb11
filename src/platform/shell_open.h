#pragma once
// Handing a link or a folder to the desktop: the browser opens a web address,
// the file manager a folder.
#include <string>

namespace brv::platform {

// Opens target (a web address or a folder path, UTF-8) with the desktop's
// handler and returns at once, without a shell in between. verb is the
// action the handler is asked for ("open"); Linux has only the one action
// and passes it over. A failure is ignored: the result tells only whether
// the request could be handed over.
bool OpenWithShell(const std::string& target, const std::string& verb = "open");

}  // namespace brv::platform
