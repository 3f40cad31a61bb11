#pragma once
// The hardware address of the machine's first network adapter.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace brv::platform {

using HardwareAddress = std::array<std::uint8_t, 6>;

// The six-byte address of the machine's first LAN adapter; absent when there
// is none or it cannot be read.
// Linux: the first network interface under sysfs/class/net in
// interface-index order that is not the loopback and has a six-byte hardware
// address (tunnels and point-to-point links have none).
// Windows: NetBIOS's answer for the first adapter number that NCBENUM lists
// (NCBRESET, then NCBASTAT of the local adapter); sysfs is not read.
std::optional<HardwareAddress> FirstAdapterAddress(const std::string& sysfs);

}  // namespace brv::platform
