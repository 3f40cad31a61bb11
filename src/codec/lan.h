#pragma once
// The network half of the machine identity: the first adapter's address.
#include <string>

#include "platform/identity_source.h"

namespace brv::codec {

// The six bytes as 12 upper-case hex digits without separators.
std::string AdapterAddressText(const platform::HardwareAddress& address);

// The AdapterAddressText of the machine's first LAN adapter; empty when
// there is none or it cannot be read.
std::string ReadAdapterAddress(const platform::IdentitySource& machine);

}  // namespace brv::codec
