#pragma once
// The machine's whole disks as sysfs and the udev database describe them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/machine_roots.h"

namespace brv::platform {

struct DiskDrive {
  std::string name;        // kernel name, "sda", "nvme0n1", "vda"
  std::string majorMinor;  // "8:0"
  std::optional<std::string> serialNumber;  // absent when neither udev nor sysfs knows it
  std::optional<std::string> model;
  std::optional<std::string> firmwareRevision;
  std::uint64_t sectors = 0;             // in 512-byte units, as the kernel counts
  std::uint32_t bytesPerSector = 512;    // logical block size
  std::uint32_t partitions = 0;
  bool readOnly = false;
  std::optional<std::uint32_t> mbrSignature;  // the disk signature of a DOS partition table
};

// The whole disks under sysfs/block, in a stable order: loop, RAM and zram
// devices, removable media and virtual devices without a hardware device
// (device-mapper, md) are left out. Order: by the kernel's name stem ("nvme",
// "sd", "vd"...) alphabetically, then within a stem letters shorter first and
// numbers by value (nvme0n1 < nvme1n1 < nvme10n1 < sda < sdz < sdaa < vda).
// Values come from the udev database first, then sysfs;
// file contents lose their final line break only. Empty when sysfs cannot be
// read.
std::vector<DiskDrive> ListDiskDrives(const MachineRoots& roots);

// The ordering above: true when disk name a comes before b.
bool DiskNameBefore(const std::string& a, const std::string& b);

}  // namespace brv::platform
