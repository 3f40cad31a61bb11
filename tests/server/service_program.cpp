#include "tests/server/service_program.h"

#include <chrono>
#include <regex>

namespace brv::test {

ProcessResult RunService(std::vector<std::string> args, const std::string& input) {
  args.insert(args.begin(), BRV_SERVICE);
  ProcessOptions options;
  options.input = input;
  options.timeout = std::chrono::seconds(20);
  return RunProcess(args, options);
}

std::optional<std::string> ServedAddress(BackgroundProcess& service, const std::string& scheme) {
  const auto output = service.WaitForOutput("\n", std::chrono::seconds(10));
  std::smatch match;
  if (!output || !std::regex_search(*output, match, std::regex("listening on (" + scheme + "://127\\.0\\.0\\.1:[0-9]+)")))
    return std::nullopt;
  return match[1];
}

int PortOf(const std::string& address) { return std::stoi(address.substr(address.rfind(':') + 1)); }

void ServiceWithPlayer::SetUp() {
  ASSERT_EQ(RunService({"init", "--data", data}).exitCode, 0);
  ASSERT_EQ(RunService({"add-account", "--data", data, "player"}, "secret\n").exitCode, 0);
  ASSERT_EQ(RunService({"credit", "--data", data, "player", "150"}).exitCode, 0);
  dir.Write("data/mirror/rudida/options.txt", kMirrorOptions);
}

}  // namespace brv::test
