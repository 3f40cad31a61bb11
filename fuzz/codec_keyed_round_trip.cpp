// The keyed text of any plain text decodes with the same key to that text;
// an empty key is refused for any text but the empty one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "codec/crypt.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::codec;
  brv::fuzz::FuzzInput input(data, size);
  const std::string_view key = input.Text();
  const std::string_view plain = input.Rest();
  std::string keyed;
  try {
    keyed = EncodeKeyed(plain, key);
  } catch (const PacketError&) {
    BRV_FUZZ_CHECK(key.empty() && !plain.empty());
    return 0;
  }
  BRV_FUZZ_CHECK(!key.empty() || plain.empty());
  BRV_FUZZ_CHECK(DecodeKeyed(keyed, key) == plain);
  return 0;
}
