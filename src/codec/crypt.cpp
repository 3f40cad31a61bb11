#include "codec/crypt.h"

#include <array>
#include <cstdint>
#include <exception>

#include "codec/cp1251.h"
#include "platform/random_bytes.h"

namespace brv::codec {

PacketError::PacketError() : std::runtime_error(kPacketErrorMessage) {}

namespace {

// Reads a field as a signed 32-bit decimal integer: an optional '+' and digits.
// A field can never carry a '-' (it is the separator), so values are >= 0.
std::int32_t ParseNumber(std::string_view field) {
  std::size_t i = 0;
  if (i < field.size() && field[i] == '+') ++i;
  if (i == field.size()) throw PacketError();
  std::int64_t value = 0;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c < '0' || c > '9') throw PacketError();
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) throw PacketError();
  }
  return static_cast<std::int32_t>(value);
}

char XorByte(std::int32_t a, std::int32_t b) { return static_cast<char>((a ^ b) & 0xFF); }

// The text without the braces (and without blanks when dropBlanks is set).
// A text with a brace at each end and none inside, the usual form, is given
// as a view of its inside; any other is copied into buffer without them.
std::string_view WithoutBraces(std::string_view text, bool dropBlanks, std::string& buffer) {
  std::string_view inside = text;
  if (!inside.empty() && inside.front() == '{') inside.remove_prefix(1);
  if (!inside.empty() && inside.back() == '}') inside.remove_suffix(1);
  // A manifest's envelope is hundreds of kilobytes: each search is one fast
  // scan of the bytes.
  const auto isDropped = [dropBlanks](char c) { return c == '{' || c == '}' || (dropBlanks && c == ' '); };
  const bool clean = inside.find('{') == std::string_view::npos && inside.find('}') == std::string_view::npos &&
                     (!dropBlanks || inside.find(' ') == std::string_view::npos);
  if (clean) return inside;
  buffer.clear();
  buffer.reserve(text.size());
  for (const char c : text)
    if (!isDropped(c)) buffer += c;
  return buffer;
}

// Runs a codec operation; any failure other than PacketError (an allocation
// that fails on a huge text) takes the same one error path.
template <typename Fn>
auto Guarded(Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const PacketError&) {
    throw;
  } catch (const std::exception&) {
    throw PacketError();
  }
}

std::string RandomKey() {
  std::array<unsigned char, 16> bytes{};
  try {
    platform::FillRandomBytes(bytes.data(), bytes.size());
  } catch (const std::exception&) {
    throw PacketError();
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string key;
  for (unsigned char b : bytes) {
    key += kHex[b >> 4];
    key += kHex[b & 0xF];
  }
  return key;
}

void AppendNumber(std::string& out, unsigned value) {
  out += std::to_string(value);
  out += '-';
}

// The key's bytes one after another, from its first again after its last.
class KeyCycle {
 public:
  explicit KeyCycle(std::string_view key) : key_(key) {}
  unsigned char Next() {
    at_ = at_ == key_.size() ? 1 : at_ + 1;
    return static_cast<unsigned char>(key_[at_ - 1]);
  }

 private:
  std::string_view key_;
  std::size_t at_ = 0;
};

// "{", then for each byte of text what append writes of it and the key byte
// cycled onto it. A text that needs a key refuses an empty one.
template <typename Append>
std::string EncodeEach(std::string_view text, std::string_view key, Append append) {
  if (key.empty() && !text.empty()) throw PacketError();
  std::string out = "{";
  KeyCycle cycle(key);
  for (char c : text) append(out, static_cast<unsigned char>(c), cycle.Next());
  return out;
}

std::string Map(std::string_view text, const AlphabetPair& pair, bool dropBlanks) {
  const std::string source = DecodeText(pair.source);
  const std::string target = DecodeText(pair.target);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (dropBlanks && c == ' ') continue;
    const std::size_t p = source.find(c);
    out += (p != std::string::npos && p < target.size()) ? target[p] : '\0';
  }
  return out;
}

}  // namespace

std::string DecodeText(std::string_view text) {
  return Guarded([&] {
    std::string buffer;
    const std::string_view bare = WithoutBraces(text, false, buffer);
    std::string out;
    out.reserve(bare.size() / 4);
    std::string_view first;
    bool haveFirst = false;
    ForEachField(bare, '-', [&](std::string_view field) {
      if (!haveFirst) {
        first = field;
        haveFirst = true;
        return;
      }
      out += XorByte(ParseNumber(first), ParseNumber(field));
      haveFirst = false;
    });
    return out;  // an odd last field is never read
  });
}

std::string EncodeWithKey(std::string_view text, std::string_view key) {
  return Guarded([&] {
    std::string out = EncodeEach(text, key, [](std::string& to, unsigned char c, unsigned char keyByte) {
      AppendNumber(to, c ^ keyByte);
      AppendNumber(to, keyByte);
    });
    out.back() = '}';
    return out;
  });
}

std::string EncodePacket(std::string_view text) {
  return Guarded([&] { return EncodeWithKey(text, RandomKey()); });
}

// DecodeKeyed for the usual text: numbers of at most nine digits, each
// followed by "-" but the last. Gives false for anything else (an empty field,
// a blank, a sign, a long number...), which the general path then decodes
// or refuses; so both paths give the same result for every text.
bool DecodeKeyedPlain(std::string_view bare, std::string_view key, std::string& out) {
  if (key.empty() || bare.empty()) return false;
  out.resize(bare.size() / 2 + 1);  // every byte takes at least two characters ("0-"), the last one
  const char* at = bare.data();
  const char* const end = at + bare.size();
  char* written = out.data();
  KeyCycle cycle(key);
  while (true) {
    std::int32_t value = 0;
    const char* const start = at;
    // Digits past the ninth are not added up (they would overflow): such a
    // field is refused below anyway.
    for (; at != end && static_cast<unsigned char>(*at - '0') <= 9; ++at)
      if (at - start < 9) value = value * 10 + (*at - '0');
    if (at == start || at - start > 9) return false;
    *written++ = XorByte(value, cycle.Next());
    if (at == end) break;
    if (*at != '-' || ++at == end) return false;
  }
  out.resize(static_cast<std::size_t>(written - out.data()));
  return true;
}

std::string DecodeKeyed(std::string_view text, std::string_view key) {
  return Guarded([&] {
    std::string buffer;
    const std::string_view bare = WithoutBraces(text, true, buffer);
    std::string out;
    if (DecodeKeyedPlain(bare, key, out)) return out;
    out.clear();
    out.reserve(bare.size() / 3);
    KeyCycle cycle(key);
    ForEachField(bare, '-', [&](std::string_view field) {
      if (key.empty()) throw PacketError();
      out += XorByte(ParseNumber(field), cycle.Next());
    });
    return out;
  });
}

std::u16string DecodeKeyedWide(std::u16string_view text, std::u16string_view key) {
  return Cp1251ToUtf16(DecodeKeyed(Utf16ToCp1251(text), Utf16ToCp1251(key)));
}

std::string EncodeKeyed(std::string_view plain, std::string_view key) {
  return Guarded([&] {
    std::string out = EncodeEach(plain, key, [](std::string& to, unsigned char c, unsigned char keyByte) {
      AppendNumber(to, c ^ keyByte);
    });
    if (plain.empty()) out += '}';
    else out.back() = '}';
    return out;
  });
}

std::string SubstituteText(std::string_view text, const AlphabetPair& pair) {
  return Map(text, pair, true);
}

std::string UnsubstituteText(std::string_view text, const AlphabetPair& pair) {
  return Map(text, pair, true);
}

std::u16string WideSubstituteText(std::u16string_view text, const AlphabetPair& pair) {
  return Cp1251ToUtf16(Map(Utf16ToCp1251(text), pair, false));
}

}  // namespace brv::codec
