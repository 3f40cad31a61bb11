#pragma once
// The management query of platform/identity_source.h, asked of Windows'
// management service (WMI).
#include <string_view>
#include <vector>

#include "platform/wmi.h"

namespace brv::platform::windows {

// Runs query as WQL in the local machine's "root\CIMV2" namespace and gives
// its objects. Throws WmiQueryError when the service cannot be reached, or
// refuses or fails the query.
std::vector<WmiObject> ExecWmiQuery(std::string_view query);

}  // namespace brv::platform::windows
