#pragma once
// A Linux machine made of files for the identity readers: one disk, one
// network interface, the root file system's mount line, read through the
// Linux identity source (platform/linux/sysfs_machine.h).
#include <string>

#include "platform/linux/machine_roots.h"
#include "platform/linux/sysfs_machine.h"
#include "tests/support/temp_dir.h"

namespace brv::test {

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

}  // namespace brv::test
