#pragma once
// Where the machine-identity layers read the system's own knowledge of its
// disks, file systems and network interfaces on Linux. The defaults are the
// live system; tests point them at fake trees. The Windows layer asks the
// system itself (WMI, volume information, NetBIOS) and passes them
// over.
#include <string>

namespace brv::platform {

struct MachineRoots {
  std::string sysfs = "/sys";                          // block devices and network interfaces
  std::string udevData = "/run/udev/data";             // udev's database, one file per device
  std::string mountInfo = "/proc/self/mountinfo";      // which device holds the root folder
  std::string diskByUuid = "/dev/disk/by-uuid";        // udev's links from file-system UUIDs
  std::string rootFolder = "/";                        // the file system whose serial is read
};

}  // namespace brv::platform
