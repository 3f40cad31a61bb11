#include "platform/net_address.h"

#include "common/ascii.h"

// inet_pton is the same call on both systems (Windows' socket library needs no
// start-up call for it); only its header differs.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include <algorithm>
#include <cctype>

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

bool IsLoopbackHost(std::string_view host) {
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.ends_with('.')) host.remove_suffix(1);
  const std::string lower = LowerAscii(host);
  if (lower == "localhost") return true;
  const auto address = ParseNumericAddress(lower);
  if (!address) return false;
  const auto& bytes = address->bytes;
  if (address->length == 4) return bytes[0] == 127;
  constexpr std::array<unsigned char, 16> kIpv6Loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const bool mappedIpv4 = std::all_of(bytes.begin(), bytes.begin() + 10, [](unsigned char c) { return c == 0; }) &&
                          bytes[10] == 0xff && bytes[11] == 0xff;
  return bytes == kIpv6Loopback || (mappedIpv4 && bytes[12] == 127);
}

}  // namespace brv::platform
