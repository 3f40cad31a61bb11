#pragma once
// The management query of platform/identity_source.h over the disks that
// sysfs and the udev database describe.
#include <string_view>
#include <vector>

#include "platform/linux/machine_roots.h"
#include "platform/wmi.h"

namespace brv::platform {

// Answers query (the shape IdentitySource::RunQuery understands) over the
// disks of ListDiskDrives(roots), Index counting from 0. Throws
// WmiQueryError for any other shape, an unknown class or property.
std::vector<WmiObject> ExecWmiQuery(std::string_view query, const MachineRoots& roots);

}  // namespace brv::platform
