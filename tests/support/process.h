#pragma once
// Runs a program to its end and collects what it wrote (tests of real programs).
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace brv::test {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally (killed, timed out)
  bool timedOut = false;
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::string input;                         // written to its standard input
  std::map<std::string, std::string> env;    // added to (or replacing in) the environment
  std::vector<std::string> unsetEnv;         // removed from the environment
  std::string workingDir;                    // empty: the current one
  std::chrono::milliseconds timeout{60000};  // killed after this long
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

}  // namespace brv::test
