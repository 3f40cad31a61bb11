#pragma once
// What the tiny game reports once started: "key=value" lines in
// tinygame-report.txt in its client folder; keys may repeat (arg, jvm.arg).
#include <map>
#include <string>
#include <vector>

namespace brv::test {

using Report = std::multimap<std::string, std::string>;

// The report in file; empty when there is none.
Report ReadReport(const std::string& file);
// Every value of key, in the game's order.
std::vector<std::string> Values(const Report& report, const std::string& key);
// The first value of key, or "(none)".
std::string Value(const Report& report, const std::string& key);

}  // namespace brv::test
