// DecodeKeyed over any key and text: it decodes or refuses with PacketError,
// each byte it gives takes at least one digit and a separator of the text,
// and the wide form gives the same bytes widened.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

std::optional<std::u16string> DecodedWide(std::string_view text, std::string_view key) {
  using namespace brv::codec;
  try {
    return DecodeKeyedWide(Cp1251ToUtf16(text), Cp1251ToUtf16(key));
  } catch (const PacketError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::codec;
  brv::fuzz::FuzzInput input(data, size);
  const std::string_view key = input.Text();
  const std::string_view text = input.Rest();
  std::optional<std::string> plain;
  try {
    plain = DecodeKeyed(text, key);
  } catch (const PacketError&) {
  }
  if (plain) BRV_FUZZ_CHECK(plain->size() * 2 <= text.size() + 1);
  const std::optional<std::u16string> wide = DecodedWide(text, key);
  BRV_FUZZ_CHECK(wide.has_value() == plain.has_value());
  if (plain) BRV_FUZZ_CHECK(*wide == Cp1251ToUtf16(*plain));
  return 0;
}
