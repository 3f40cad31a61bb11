#include "platform/linux/sysfs_machine.h"

#include "platform/linux/network_adapter.h"
#include "platform/linux/volume_serial.h"
#include "platform/linux/wmi_query.h"

namespace brv::platform {

std::vector<WmiObject> SysfsMachine::RunQuery(std::string_view query) const { return ExecWmiQuery(query, roots_); }

std::uint32_t SysfsMachine::SystemVolumeSerial() const { return RootVolumeSerial(roots_); }

std::optional<HardwareAddress> SysfsMachine::FirstAdapterAddress() const {
  return platform::FirstAdapterAddress(roots_.sysfs);
}

const IdentitySource& ThisMachine() {
  static const SysfsMachine machine;
  return machine;
}

}  // namespace brv::platform
