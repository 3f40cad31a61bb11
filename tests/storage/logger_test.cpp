#include "storage/logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <system_error>

#include "platform/program_file.h"
#include "tests/support/temp_dir.h"

namespace brv::storage {
namespace {

TEST(Logger, TheLogFileLiesBesideTheProgram) {
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/brindlevale/launcher.exe", "/opt/brindlevale/launcher.log"},
      {"/opt/brindlevale/brindlevale", "/opt/brindlevale/brindlevale.log"},  // no extension: appended
      {"/opt/v1.2/brindlevale", "/opt/v1.2/brindlevale.log"},                // a dot in a folder is no extension
      {"/opt/app.tar.gz", "/opt/app.tar.log"},
      {"/opt/.hidden", "/opt/.hidden.log"},
      {"/opt/name.", "/opt/name.log"},
      {"plain", "plain.log"},
      {"C:\\Games\\Brindlevale\\brindlevale.exe", "C:\\Games\\Brindlevale\\brindlevale.log"},
  };
  for (const auto& [program, log] : cases) EXPECT_EQ(LogFileNameFor(program), log) << program;
  EXPECT_EQ(LogFileName(), LogFileNameFor(platform::ProgramFilePath()));
  EXPECT_EQ(std::filesystem::path(LogFileName()).parent_path(),
            std::filesystem::path(platform::ProgramFilePath()).parent_path());
}

TEST(Logger, LineFormat) {
  EXPECT_EQ(FormatLogLineFrom("31.01.2024", "13:45:07", "Set double buffered", "INFO"),
            "31.01.2024 13:45:07 [INFO]: Set double buffered");
  // In whatever locale the tests run: date, time, level, message.
  EXPECT_TRUE(std::regex_match(FormatLogLine("\xCF\xF0\xE8\xE2\xE5\xF2", "WARN"),
                               std::regex(R"(\S+ \S+( [AP]M)? \[WARN\]: \xCF\xF0\xE8\xE2\xE5\xF2)")));
}

// One test, as the tests of this program share its log file.
TEST(Logger, OffWritesNothingOnAppendsLinesAndReportsFailures) {
  const std::string path = LogFileName();
  std::filesystem::remove(path);
  ASSERT_FALSE(LogEnabled());  // off when the program starts
  LogInfo("Set double buffered");
  EXPECT_FALSE(std::filesystem::exists(path));

  SetLogEnabled(true);
  LogLine("first");
  LogInfo("second");
  SetLogEnabled(false);
  LogLine("not written");
  const std::string text = test::ReadFileBytes(path);
  std::filesystem::remove(path);
  EXPECT_TRUE(text.starts_with("first\r\n")) << text;
  EXPECT_TRUE(text.ends_with(" [INFO]: second\r\n")) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);

  // A log that cannot be written is an error for the caller.
  std::filesystem::create_directory(path);  // a folder where the file belongs
  SetLogEnabled(true);
  EXPECT_THROW(LogInfo("x"), std::system_error);
  SetLogEnabled(false);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace brv::storage
