#pragma once
// What the machine tells of itself for its identity: its disks through the
// management query of platform/wmi.h, the system volume's serial number and
// the first network adapter's hardware address. The core reads the machine
// only through this interface; tests give it a machine of their own.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/wmi.h"

namespace brv::platform {

using HardwareAddress = std::array<std::uint8_t, 6>;

class IdentitySource {
 public:
  virtual ~IdentitySource() = default;

  // The result objects of query. Understood:
  //   SELECT * | SELECT Prop[, Prop...] FROM Win32_DiskDrive [WHERE Prop = literal]
  // keywords, class and property names in any case; the literal is "text",
  // 'text' or a bare number, compared with the property's value as text
  // (integers in decimal); Index counts the disks from 0. Throws
  // WmiQueryError for anything else (Windows: for whatever the system's
  // management service refuses).
  virtual std::vector<WmiObject> RunQuery(std::string_view query) const = 0;

  // The serial number of the system volume; 0 when it cannot be read.
  virtual std::uint32_t SystemVolumeSerial() const = 0;

  // The six-byte address of the machine's first LAN adapter; absent when
  // there is none or it cannot be read.
  virtual std::optional<HardwareAddress> FirstAdapterAddress() const = 0;
};

// The machine the launcher runs on, for the whole run. Linux: sysfs, the udev
// database and the mount table (platform/linux/sysfs_machine.h). Windows: the
// management service (WMI), the volume information of the system folder's
// drive and NetBIOS. Never throws.
const IdentitySource& ThisMachine();

}  // namespace brv::platform
