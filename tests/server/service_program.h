#pragma once
// The brindlevale-service program, run as an operator runs it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/server/background_process.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace brv::test {

// Runs brindlevale-service with args (standard input: input).
ProcessResult RunService(std::vector<std::string> args, const std::string& input = "");

// The address that a started `serve` prints on its first line, "listening on
// SCHEME://127.0.0.1:PORT": waits at most ten seconds for the line, and gives
// nothing when it does not come or names no such address.
std::optional<std::string> ServedAddress(BackgroundProcess& service, const std::string& scheme = "http");
// The port of such an address.
int PortOf(const std::string& address);

// The rudida client's options.txt on the mirror of ServiceWithPlayer.
inline constexpr const char* kMirrorOptions = "skin:player\nlang:ru_RU\n";

// A data folder that the operator's commands made: the account "player"
// (password "secret") with a balance of 150, and kMirrorOptions as rudida's
// options.txt on the mirror.
class ServiceWithPlayer : public ::testing::Test {
 protected:
  void SetUp() override;

  TempDir dir;
  std::string data = dir / "data";
};

}  // namespace brv::test
