#pragma once
// Numeric network addresses as text ("127.0.0.1", "::1"), and which hosts
// are this machine itself.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace brv::platform {

// An IPv4 or IPv6 address in network order, with its length in bytes (4 or 16).
struct NumericAddress {
  std::array<unsigned char, 16> bytes{};
  int length = 0;
};

// The address that text spells in the standard numeric form (dotted IPv4,
// or IPv6 with "::"); absent for anything else, host names included.
std::optional<NumericAddress> ParseNumericAddress(const std::string& text);

// Whether host names this machine itself: "localhost" (any case, a final "."
// allowed) or a loopback address (127.0.0.0/8, ::1, or 127.0.0.0/8 mapped into
// IPv6), with or without the brackets of an IPv6 address in an URL. Requests
// to such a host never go through a proxy.
bool IsLoopbackHost(std::string_view host);

}  // namespace brv::platform
