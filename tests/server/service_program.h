#pragma once
// The brindlevale-service program, run as an operator runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace brv::test {

// Runs brindlevale-service with args (standard input: input).
ProcessResult RunService(std::vector<std::string> args, const std::string& input = "");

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
