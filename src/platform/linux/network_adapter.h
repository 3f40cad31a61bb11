#pragma once
// The hardware address of the machine's first network adapter, as sysfs
// describes the network interfaces.
#include <optional>
#include <string>

#include "platform/identity_source.h"

namespace brv::platform {

// The first network interface under sysfs/class/net in interface-index order
// that is not the loopback and has a six-byte hardware address (tunnels and
// point-to-point links have none); absent when there is none or it cannot be
// read.
std::optional<HardwareAddress> FirstAdapterAddress(const std::string& sysfs);

}  // namespace brv::platform
