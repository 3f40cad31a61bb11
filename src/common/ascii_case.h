#pragma once
// ASCII letter case, for the names compared without it: ini sections and
// keys, WMI properties and queries, wildcard patterns, resource names, host
// names and URL schemes, HTTP header names. Only A-Z change; every other byte
// (the Windows-1251 letters too) stays as it is, whatever the C library's
// locale says.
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

}  // namespace brv
