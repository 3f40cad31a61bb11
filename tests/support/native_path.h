#pragma once
// Paths as the launcher writes them on the system the test runs on: "/"
// between names on Linux, "\" on Windows.
#include <algorithm>
#include <string>

namespace brv::test {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// slashed with each "/" written as kSeparator ("rudida/bin/" is "rudida\bin\"
// on Windows).
inline std::string Native(std::string slashed) {
  std::replace(slashed.begin(), slashed.end(), '/', kSeparator);
  return slashed;
}

}  // namespace brv::test
