#pragma once
// Numeric network addresses as text ("127.0.0.1", "::1").
#include <array>
#include <optional>
#include <string>

namespace brv::platform {

// An IPv4 or IPv6 address in network order, with its length in bytes (4 or 16).
struct NumericAddress {
  std::array<unsigned char, 16> bytes{};
  int length = 0;
};

// The address that text spells in the standard numeric form (dotted IPv4,
// or IPv6 with "::"); absent for anything else, host names included.
std::optional<NumericAddress> ParseNumericAddress(const std::string& text);

}  // namespace brv::platform
