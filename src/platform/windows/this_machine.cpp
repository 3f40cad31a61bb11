#include "platform/identity_source.h"

#include "platform/windows/network_adapter.h"
#include "platform/windows/volume_serial.h"
#include "platform/windows/wmi_query.h"

namespace brv::platform {
namespace {

class WindowsMachine : public IdentitySource {
 public:
  std::vector<WmiObject> RunQuery(std::string_view query) const override { return windows::ExecWmiQuery(query); }
  std::uint32_t SystemVolumeSerial() const override { return windows::SystemVolumeSerial(); }
  std::optional<HardwareAddress> FirstAdapterAddress() const override { return windows::FirstAdapterAddress(); }
};

}  // namespace

const IdentitySource& ThisMachine() {
  static const WindowsMachine machine;
  return machine;
}

}  // namespace brv::platform
