#pragma once
// Where the system keeps its own table of host names.
#include <string>

namespace brv::platform {

// "/etc/hosts" on Linux; the hosts file in the system folder's
// "drivers\etc" on Windows. Never throws; the file need not exist.
std::string HostsFilePath();

}  // namespace brv::platform
