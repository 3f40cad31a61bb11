/*
 * Turns "key=value" lines into a multimap and looks values up in it. Entries with equal keys stay
 * in the order of insertion, so Values follows the file and Value gives the earliest line.
 */
#include "tests/support/game_report.h"

#include <filesystem>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace brv::test {

Report ReadReport(const std::string& file) {
  Report report;
  if (!std::filesystem::exists(file)) return report;
  std::istringstream lines(ReadFileBytes(file));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    // Only the first '=' separates: "jvm.arg=-Da=b" gives the value "-Da=b". Lines without one are
    // skipped.
    if (equals != std::string::npos) report.emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  return report;
}

std::vector<std::string> Values(const Report& report, const std::string& key) {
  std::vector<std::string> values;
  for (auto [at, end] = report.equal_range(key); at != end; ++at) values.push_back(at->second);
  return values;
}

std::string Value(const Report& report, const std::string& key) {
  // For an absent key lower_bound stops at the next greater one, hence the comparison.
  const auto first = report.lower_bound(key);
  return first == report.end() || first->first != key ? "(none)" : first->second;
}

}  // namespace brv::test
