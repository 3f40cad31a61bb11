#include "tests/server/php_hash.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/process.h"

namespace brv::test {

std::string PhpPasswordHash(const std::string& password, const std::string& algorithm) {
  ProcessOptions options;
  options.input = password;
  options.timeout = std::chrono::seconds(30);
  const std::string costs = "['cost' => 4, 'memory_cost' => 1024, 'time_cost' => 3, 'threads' => 1]";
  const ProcessResult php = RunProcess(
      {"php", "-r", "echo password_hash(stream_get_contents(STDIN), " + algorithm + ", " + costs + ");"}, options);
  EXPECT_EQ(php.exitCode, 0) << "php: " << php.err;
  EXPECT_EQ(php.out.rfind('$', 0), 0u) << "php gave no hash: " << php.out;
  return php.out;
}

std::vector<std::string> PhpLines(const std::string& code, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"php", "-r", code, "--"};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.timeout = std::chrono::seconds(30);
  const ProcessResult php = RunProcess(argv, options);
  EXPECT_EQ(php.exitCode, 0) << "php: " << php.err;
  std::vector<std::string> lines;
  std::istringstream out(php.out);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

}  // namespace brv::test
