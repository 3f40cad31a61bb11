#include "platform/file_entries.h"

#include "common/ascii.h"

namespace brv::platform {
namespace {

bool MatchFrom(std::string_view pattern, std::string_view name) {
  // Classic greedy matching with one back-track point for the last "*".
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // The last "*" swallows one more character and matching resumes behind it. For "*ab" and
      // "aab", 'b' fails against the second 'a', so the "*" takes the first 'a' and "ab" fits.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (MatchFrom(pattern, name)) return true;
  // A closing ".*" may also stand for no extension: "readme.*" accepts "readme", and "*.*" accepts
  // every name.
  return pattern.ends_with(".*") && MatchFrom(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace brv::platform
