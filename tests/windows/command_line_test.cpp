// The game's command line on Windows: one line, quoted so that the program's
// own parsers give back every argument as it was.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/spawn.h"
#include "platform/windows/wide_text.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/wine_support.h"

namespace brv::platform {
namespace {

// Names, sessions and folders that could split, join or add arguments.
const std::vector<std::string> kHardArguments = {
    "plain",
    "with blank",
    "",
    "tab\there",
    "a\"quote",
    "\"quoted\"",
    "trailing\\",
    "C:\\Users\\Иван Петров\\AppData\\Roaming\\.brindlevale\\",
    "\\\\server\\share\\",
    "back\\\\\"slash",
    "x\\\\",
    "Сессия 1A2B",
    "-Xmx1024M",
    "\\",
    "\"",
};

std::vector<std::string> SplitWithCommandLineToArgvW(const std::string& line) {
  int count = 0;
  wchar_t** parts = CommandLineToArgvW(windows::Wide(line).c_str(), &count);
  std::vector<std::string> result;
  for (int i = 0; parts != nullptr && i < count; ++i) result.push_back(windows::Narrow(parts[i]));
  LocalFree(parts);
  return result;
}

TEST(CommandLine, QuotingGivesBackEveryArgumentToTheShellParser) {
  const std::string program = "C:\\Program Files\\Brindle vale\\runtime\\bin\\java.exe";
  for (const std::string& argument : kHardArguments) {
    const std::vector<std::string> argv = {program, "before", argument, "after"};
    EXPECT_EQ(SplitWithCommandLineToArgvW(QuoteCommandLine(argv)), argv) << QuoteCommandLine(argv);
  }
  EXPECT_EQ(QuoteCommandLine({"C:\\a\\java.exe", "x", "y z", ""}), "\"C:\\a\\java.exe\" x \"y z\" \"\"");
  EXPECT_EQ(QuoteCommandLine({"p", "end\\", "in \"q\"\\"}), "\"p\" end\\ \"in \\\"q\\\"\\\\\"");
}

std::vector<std::string> Lines(const std::string& text, const std::string& key) {
  std::vector<std::string> values;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) values.push_back(line.substr(key.size() + 1));
  return values;
}

// Starts argv (its program prints what it received into out) and gives what
// it wrote; nothing when it wrote nothing within 10 s.
std::optional<std::string> ReceivedArguments(const std::vector<std::string>& argv, const std::filesystem::path& out) {
  if (!SetEnvironmentVariableW(L"BRV_ARGUMENTS_OUT", out.wstring().c_str())) return std::nullopt;
  // The C runtime reads its environment at start: the started program gets
  // the process's environment block, which the call above changed.
  if (SpawnDetached(argv) <= 0) return std::nullopt;
  for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!std::filesystem::exists(out)) return std::nullopt;
  std::ifstream in(out, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts a copy of the tiny program that lies in a folder with a blank and
// Cyrillic letters, and reads what it received.
TEST(CommandLine, ARealProgramReceivesEveryArgumentAsItWasGiven) {
  test::TempDir dir;
  const std::filesystem::path folder = dir.path() / test::PathOf("Программа с пробелом");
  std::filesystem::create_directories(folder);
  const std::filesystem::path program = folder / "print arguments.exe";
  std::filesystem::copy_file(test::ProgramFolder() / BRV_PRINT_ARGUMENTS, program);
  std::vector<std::string> argv = {test::Utf8(program)};
  argv.insert(argv.end(), kHardArguments.begin(), kHardArguments.end());
  const std::optional<std::string> received = ReceivedArguments(argv, dir.path() / "arguments.txt");
  ASSERT_TRUE(received.has_value()) << "the program wrote nothing";
  EXPECT_EQ(Lines(*received, "crt"), argv);
  EXPECT_EQ(Lines(*received, "shell"), argv);
}

TEST(CommandLine, AProgramNamedWithoutItsExtensionIsItsExeAndKeepsItsNameAsFirstArgument) {
  test::TempDir dir;
  const std::filesystem::path bin = dir.path() / "runtime" / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::copy_file(test::ProgramFolder() / BRV_PRINT_ARGUMENTS, bin / "java.exe");
  // The game's command names the runtime's program as ".../bin/java".
  const std::vector<std::string> argv = {test::Utf8(dir.path() / "runtime") + "/bin/java", "-Xms256m"};
  const std::optional<std::string> received = ReceivedArguments(argv, dir.path() / "arguments.txt");
  ASSERT_TRUE(received.has_value()) << "the program wrote nothing";
  EXPECT_EQ(Lines(*received, "crt"), argv);
}

TEST(CommandLine, AProgramThatCannotStartGivesMinusOne) {
  test::TempDir dir;
  EXPECT_EQ(SpawnDetached({test::Utf8(dir.path() / "missing.exe"), "x"}), -1);
  EXPECT_EQ(SpawnDetached({}), -1);
}

}  // namespace
}  // namespace brv::platform
