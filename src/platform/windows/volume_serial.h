#pragma once
// The serial number of the system volume: on Windows the volume that holds
// the system folder.
#include <cstdint>

namespace brv::platform::windows {

// The serial number of the system folder's drive ("C:\"); 0 when it cannot
// be read.
std::uint32_t SystemVolumeSerial();

}  // namespace brv::platform::windows
