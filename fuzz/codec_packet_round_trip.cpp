// The packet form and the enciphered text of a given key decipher to the
// text they were made from, and a packet's every second number is the code
// of an upper-case hex digit. (The form of an empty text is "}", which
// deciphers to the empty text too.)
#include <cstddef>
#include <cstdint>
#include <string>

#include "codec/crypt.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

bool IsUpperHexDigitCode(std::string_view field) {
  const int code = std::stoi(std::string(field));
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'F');
}

// The packet's key numbers: the second of each pair, between the braces.
bool KeyIsHexDigits(std::string_view packet) {
  bool ok = true;
  std::size_t index = 0;
  brv::codec::ForEachField(packet.substr(1, packet.size() - 2), '-', [&](std::string_view field) {
    if (index++ % 2 == 1) ok = ok && IsUpperHexDigitCode(field);
  });
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::codec;
  brv::fuzz::FuzzInput input(data, size);
  const std::string_view key = input.Text();
  const std::string_view text = input.Rest();

  const std::string packet = EncodePacket(text);
  BRV_FUZZ_CHECK(DecodeText(packet) == text);
  if (!text.empty()) BRV_FUZZ_CHECK(packet.front() == '{' && packet.back() == '}' && KeyIsHexDigits(packet));

  if (key.empty() && !text.empty()) {
    bool refused = false;
    try {
      EncodeWithKey(text, key);
    } catch (const PacketError&) {
      refused = true;
    }
    BRV_FUZZ_CHECK(refused);
  } else {
    BRV_FUZZ_CHECK(DecodeText(EncodeWithKey(text, key)) == text);
  }
  return 0;
}
