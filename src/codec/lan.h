#pragma once
// The network half of the machine identity: the first adapter's address.
#include <string>

#include "platform/network_adapter.h"

namespace brv::codec {

// The six bytes as 12 upper-case hex digits without separators.
std::string AdapterAddressText(const platform::HardwareAddress& address);

// The AdapterAddressText of the machine's first LAN adapter
// (platform/network_adapter.h; sysfs is read on Linux); empty when there is
// none or it cannot be read.
std::string ReadAdapterAddress(const std::string& sysfs);

}  // namespace brv::codec
