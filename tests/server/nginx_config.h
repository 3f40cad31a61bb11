#pragma once
// The main configuration of an nginx that a test runs under a prefix folder
// of its own: no daemon, one worker, every file it writes kept in the prefix.
#include <filesystem>
#include <string>

namespace brv::test {

// Writes prefix/nginx.conf, which includes prefix/siteFile; with logAccess
// the requests go to prefix/access.log. A root nginx's workers run as root,
// since another user could not read the test's files.
void WriteNginxMainConfig(const std::filesystem::path& prefix, const std::string& siteFile, bool logAccess);

}  // namespace brv::test
