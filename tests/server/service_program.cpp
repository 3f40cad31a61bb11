/*
 * Runs the service program as a child process with a limit of 20 seconds, and prepares the
 * fixture's account and balance through the program's own commands, each of which must exit with
 * 0.
 */
#include "tests/server/service_program.h"

#include <chrono>

namespace brv::test {

ProcessResult RunService(std::vector<std::string> args, const std::string& input) {
  args.insert(args.begin(), BRV_SERVICE);
  ProcessOptions options;
  options.input = input;
  options.timeout = std::chrono::seconds(20);
  return RunProcess(args, options);
}

void ServiceWithPlayer::SetUp() {
  ASSERT_EQ(RunService({"init", "--data", data}).exitCode, 0);
  ASSERT_EQ(RunService({"add-account", "--data", data, "player"}, "secret\n").exitCode, 0);
  ASSERT_EQ(RunService({"credit", "--data", data, "player", "150"}).exitCode, 0);
  dir.Write("data/mirror/rudida/options.txt", kMirrorOptions);
}

}  // namespace brv::test
