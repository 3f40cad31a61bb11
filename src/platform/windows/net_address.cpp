#include "platform/net_address.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace brv::platform {

std::optional<NumericAddress> ParseNumericAddress(const std::string& text) {
  // inet_pton of the system's socket library, which needs no start-up call.
  NumericAddress address;
  if (inet_pton(AF_INET, text.c_str(), address.bytes.data()) == 1) {
    address.length = 4;
    return address;
  }
  if (inet_pton(AF_INET6, text.c_str(), address.bytes.data()) == 1) {
    address.length = 16;
    return address;
  }
  return std::nullopt;
}

}  // namespace brv::platform
