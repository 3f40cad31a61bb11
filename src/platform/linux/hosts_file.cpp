#include "platform/hosts_file.h"

namespace brv::platform {

std::string HostsFilePath() { return "/etc/hosts"; }

}  // namespace brv::platform
