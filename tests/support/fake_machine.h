#pragma once
// A machine for the identity readers, with one disk of the given serial
// number and model. On Linux it is made of files (one disk, one network
// interface, the root file system's mount line), read through the Linux
// identity source (platform/linux/sysfs_machine.h).
#include <mutex>
#include <string>

#include "platform/identity_source.h"
#ifndef _WIN32
#include "platform/linux/machine_roots.h"
#include "platform/linux/sysfs_machine.h"
#include "tests/support/temp_dir.h"
#endif

namespace brv::test {

#ifdef _WIN32
// On Windows the same machine answers as its management service would: any
// disk query gets the one disk, with its serial number and model (null when
// empty); the system volume and the first adapter are fixed.
class FakeMachine {
 public:
  explicit FakeMachine(const std::string& primarySerial = "WD-WCC4E123456", const std::string& model = "WDC WD10EZEX");
  const platform::IdentitySource& source() const { return source_; }
  void ReplaceDiskSerial(const std::string& serial);

 private:
  class Disk : public platform::IdentitySource {
   public:
    std::vector<platform::WmiObject> RunQuery(std::string_view query) const override;
    std::uint32_t SystemVolumeSerial() const override { return 0x1A2B3C4Du; }
    std::optional<platform::HardwareAddress> FirstAdapterAddress() const override;
    mutable std::mutex mutex;
    std::string serial, model;
  };
  Disk source_;
};
#else
class FakeMachine {
 public:
  // primarySerial "": the disk has no serial at all.
  explicit FakeMachine(const std::string& primarySerial = "WD-WCC4E123456", const std::string& model = "WDC WD10EZEX");
  platform::MachineRoots roots() const;
  // The identity source over these files, for as long as the machine lives.
  const platform::IdentitySource& source() const { return source_; }
  // Another disk serial from now on, as if the disk had been swapped.
  void ReplaceDiskSerial(const std::string& serial);

 private:
  TempDir dir_;
  platform::SysfsMachine source_{roots()};
};
#endif

}  // namespace brv::test
