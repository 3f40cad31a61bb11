// DecodeText over any text: it deciphers or refuses with PacketError, and
// each byte it gives comes from two numbers, so at least "0-0-" of the text.
#include <cstddef>
#include <cstdint>

#include "codec/crypt.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = brv::fuzz::AsText(data, size);
  try {
    const std::string plain = brv::codec::DecodeText(text);
    BRV_FUZZ_CHECK(plain.size() * 4 <= text.size() + 1);
  } catch (const brv::codec::PacketError&) {
  }
  return 0;
}
