// The adapter address of the machine identity under Wine, in a network of the
// test's own (own_network.sh): the first adapters that the system lists are
// down and have no IPv4 address; the first LAN adapter, whose address
// BRV_LAN_ADAPTER names, comes after them (none with --no-lan).
#include <winsock2.h>
#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "codec/lan.h"

namespace brv::codec {
namespace {

struct ListedAdapter {
  std::string address;
  bool up;
};

// The first adapter of the system's adapter list that is not the loopback.
std::optional<ListedAdapter> FirstListedAdapter() {
  ULONG size = 64 * 1024;
  std::vector<unsigned char> buffer(size);
  auto* list = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
  if (GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, list, &size) != NO_ERROR) return std::nullopt;
  for (auto* adapter = list; adapter; adapter = adapter->Next) {
    if (adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK || adapter->PhysicalAddressLength != 6) continue;
    platform::HardwareAddress address;
    std::copy_n(adapter->PhysicalAddress, 6, address.begin());
    return ListedAdapter{AdapterAddressText(address), adapter->OperStatus == IfOperStatusUp};
  }
  return std::nullopt;
}

TEST(AdapterAddress, IsTheFirstLanAdapterThatNetbiosListsAndEmptyWithoutOne) {
  const char* lanAdapter = std::getenv("BRV_LAN_ADAPTER");
  ASSERT_NE(lanAdapter, nullptr) << "run in a network of the test's own (own_network.sh)";
  // The network is the one described: its first adapter is another one, down.
  const std::optional<ListedAdapter> first = FirstListedAdapter();
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(first->up) << first->address;
  EXPECT_NE(first->address, lanAdapter);

  EXPECT_EQ(ReadAdapterAddress(platform::ThisMachine()), lanAdapter);
}

}  // namespace
}  // namespace brv::codec
