#include "codec/lan.h"

#include <cstdio>

namespace brv::codec {

std::string AdapterAddressText(const platform::HardwareAddress& address) {
  std::string text;
  for (const std::uint8_t byte : address) {
    // Two digits and the terminating zero; byte 0x0A gives "0A".
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(byte));
    text += digits;
  }
  return text;
}

std::string ReadAdapterAddress(const platform::IdentitySource& machine) {
  const auto address = machine.FirstAdapterAddress();
  return address ? AdapterAddressText(*address) : std::string();
}

}  // namespace brv::codec
