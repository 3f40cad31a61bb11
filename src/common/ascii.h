#pragma once
// ASCII text, whatever the C library's locale says: letter case, for the
// names compared without it (ini sections and keys, WMI properties and
// queries, wildcard patterns, resource names, host names and URL schemes,
// HTTP header names), where only A-Z change and every other byte (the
// Windows-1251 letters too) stays as it is; and hexadecimal digits.
#include <cstddef>
#include <string>
#include <string_view>

namespace brv {

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// The value of a hexadecimal digit (either case), or -1 for any other byte.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace brv
