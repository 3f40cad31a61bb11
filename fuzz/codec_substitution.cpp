// The substitutions over any alphabets and text: every character becomes
// the target character at its place in the source alphabet (the byte 0 when
// it has none), the narrow forms drop blanks, the wide form keeps them, and
// a pair of two alphabets of distinct characters is undone by the pair
// reversed.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

using brv::codec::AlphabetPair;

// The pair as the deployment holds alphabets: enciphered.
AlphabetPair Enciphered(std::string_view source, std::string_view target) {
  return {brv::codec::EncodeWithKey(source, "BRV"), brv::codec::EncodeWithKey(target, "BRV")};
}

bool DistinctCharacters(std::string_view text) {
  return std::set<char>(text.begin(), text.end()).size() == text.size();
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != ' ') out += c;
  return out;
}

// Each character of text replaced by the source character it stands for.
std::string SourceCharacters(std::string_view text, std::string_view source) {
  std::string out;
  for (const char c : text) out += source[static_cast<unsigned char>(c) % source.size()];
  return out;
}

// What the mapping gives for each character of text.
std::string Expected(std::string_view text, std::string_view source, std::string_view target) {
  std::string out;
  for (const char c : text) {
    const std::size_t at = source.find(c);
    out += at < target.size() ? target[at] : '\0';
  }
  return out;
}

void CheckMapping(std::string_view text, std::string_view source, std::string_view target) {
  using namespace brv::codec;
  const AlphabetPair pair = Enciphered(source, target);
  const std::string mapped = Expected(WithoutBlanks(text), source, target);
  BRV_FUZZ_CHECK(SubstituteText(text, pair) == mapped);
  BRV_FUZZ_CHECK(UnsubstituteText(text, pair) == mapped);
  BRV_FUZZ_CHECK(WideSubstituteText(Cp1251ToUtf16(text), pair) == Cp1251ToUtf16(Expected(text, source, target)));
}

void CheckUndone(std::string_view text, std::string_view source, std::string_view target) {
  using namespace brv::codec;
  if (source.empty() || source.size() != target.size() || !DistinctCharacters(source) ||
      !DistinctCharacters(target) || source.find(' ') != std::string_view::npos ||
      target.find(' ') != std::string_view::npos)
    return;
  const std::string plain = SourceCharacters(text, source);
  const std::string there = SubstituteText(plain, Enciphered(source, target));
  BRV_FUZZ_CHECK(UnsubstituteText(there, Enciphered(target, source)) == plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brv::fuzz::FuzzInput input(data, size);
  const std::string_view source = input.Text();
  const std::string_view target = input.Text();
  const std::string_view text = input.Rest();
  CheckMapping(text, source, target);
  CheckUndone(text, source, target);
  return 0;
}
