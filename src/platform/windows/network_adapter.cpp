/*
 * Fetches the system's adapter list into one buffer and walks the links inside it. The address is
 * copied out, since the list goes away with the buffer.
 */
#include "platform/network_adapter.h"

#include <winsock2.h>
#include <iphlpapi.h>

#include <vector>

namespace brv::platform {

std::optional<HardwareAddress> FirstAdapterAddress(const std::string&) {
  // The adapters in the system's order; the first that is not the loopback
  // and has a six-byte hardware address.
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  // On overflow the call stores the size it needs in size, and the next round grows the buffer to
  // that. The list may grow again in between, hence several tries; if the last still overflows,
  // the answer is nullopt.
  for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result = GetAdaptersAddresses(AF_UNSPEC,
                                  GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER |
                                      GAA_FLAG_SKIP_FRIENDLY_NAME,
                                  nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return std::nullopt;
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    if (adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK || adapter->PhysicalAddressLength != 6) continue;
    HardwareAddress address{};
    for (int i = 0; i < 6; ++i) address[i] = adapter->PhysicalAddress[i];
    return address;
  }
  return std::nullopt;
}

}  // namespace brv::platform
