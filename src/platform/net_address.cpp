#include "platform/net_address.h"

#include <arpa/inet.h>

namespace brv::platform {

std::optional<NumericAddress> ParseNumericAddress(const std::string& text) {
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
