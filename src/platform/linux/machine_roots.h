#pragma once
// Where Linux keeps its own knowledge of the machine's disks, file systems
// and network interfaces, which the identity is read from. The defaults are
// the live system; tests point them at fake trees.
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
