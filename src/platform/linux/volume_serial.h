#pragma once
// The serial number of the system volume: on Linux the root file system's.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/linux/machine_roots.h"

namespace brv::platform {

// The first 32 bits of the root file system's UUID when it has one (found
// through mountInfo and the udev database, else the links of diskByUuid), else
// the low 32 bits of statvfs' file-system id of rootFolder; 0 when even that
// cannot be read.
std::uint32_t RootVolumeSerial(const MachineRoots& roots);

// The first 8 hex digits of a UUID text, dashes skipped ("1A2B-3C4D",
// "a1b2c3d4-..."); absent when it has fewer.
std::optional<std::uint32_t> SerialFromUuid(const std::string& uuid);

}  // namespace brv::platform
