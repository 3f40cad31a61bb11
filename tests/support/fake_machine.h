#pragma once
// A machine made of files for the identity readers: one disk, one network
// interface, the root file system's mount line.
#include <string>

#include "platform/machine_roots.h"
#include "tests/support/temp_dir.h"

namespace brv::test {

class FakeMachine {
 public:
  // primarySerial "": the disk has no serial at all.
  explicit FakeMachine(const std::string& primarySerial = "WD-WCC4E123456", const std::string& model = "WDC WD10EZEX");
  platform::MachineRoots roots() const;
  // Another disk serial from now on, as if the disk had been swapped.
  void ReplaceDiskSerial(const std::string& serial);

 private:
  TempDir dir_;
};

}  // namespace brv::test
