// PHP's serialize() form of a string array, as XenForo 1 keeps a password:
// any text the reader takes is the serialized form of the pairs it gives
// (written again, in another order maybe, it has the same length and reads
// back as the same pairs); and pairs of any texts, written as PHP writes
// them, read back as themselves.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/php_serialized.h"

namespace {

using Pairs = std::map<std::string, std::string>;

std::string Serialized(const std::string& text) { return "s:" + std::to_string(text.size()) + ":\"" + text + "\";"; }

// What PHP's serialize() writes for the array of pairs.
std::string Serialized(const Pairs& pairs) {
  std::string out = "a:" + std::to_string(pairs.size()) + ":{";
  for (const auto& [key, value] : pairs) out += Serialized(key) + Serialized(value);
  return out + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brv::service::ParsePhpStringArray;
  const std::string_view text = brv::fuzz::AsText(data, size);
  if (const auto pairs = ParsePhpStringArray(text)) {
    const std::string again = Serialized(*pairs);
    BRV_FUZZ_CHECK(again.size() == text.size());
    BRV_FUZZ_CHECK(ParsePhpStringArray(again) == pairs);
  }

  brv::fuzz::FuzzInput input(data, size);
  Pairs pairs;
  for (unsigned count = input.Byte() % 5; count > 0; --count) {
    std::string key(input.Text());
    pairs[key] = input.Text();
  }
  BRV_FUZZ_CHECK(ParsePhpStringArray(Serialized(pairs)) == pairs);
  return 0;
}
