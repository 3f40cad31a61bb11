#pragma once
// The machine as Linux describes it in files: the identity source read from
// the trees that the roots name (the live system by default, fake trees in
// tests).
#include <utility>

#include "platform/identity_source.h"
#include "platform/linux/machine_roots.h"

namespace brv::platform {

class SysfsMachine : public IdentitySource {
 public:
  explicit SysfsMachine(MachineRoots roots = {}) : roots_(std::move(roots)) {}

  // ExecWmiQuery over the roots' disks.
  std::vector<WmiObject> RunQuery(std::string_view query) const override;
  // RootVolumeSerial of the roots.
  std::uint32_t SystemVolumeSerial() const override;
  // The first adapter under the roots' sysfs.
  std::optional<HardwareAddress> FirstAdapterAddress() const override;

 private:
  MachineRoots roots_;
};

}  // namespace brv::platform
