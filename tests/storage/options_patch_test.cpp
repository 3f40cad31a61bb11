/*
 * Checks how a client's options rule rewrites an options text, and then the file that holds it.
 * The first tests look at the rules in the client table and run the text function alone over pairs
 * of text before and after. The fixture tests write an options.txt below a fresh home, patch it by
 * client row and read back its bytes, its mode and the contents of its folder. A failure has to
 * arrive as std::system_error and leave the old file byte for byte, with nothing else lying beside
 * it.
 */
#include "storage/options_patch.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <system_error>

#include "tests/storage/storage_support.h"
#include "tests/support/client_row.h"

namespace brv::storage {
namespace {

using clients::OptionsRule;
using test::ClientRow;

const OptionsRule kSkin = ClientRow("rudida").optionsRule;
const OptionsRule kPacks = ClientRow("doreda").optionsRule;

TEST(OptionsRules, PerClient) {
  EXPECT_EQ(kSkin.match, "skin:");
  EXPECT_EQ(kSkin.replacement, "skin:brindlevale_combined.zip");
  EXPECT_EQ(kPacks.match, "resourcePacks:");
  EXPECT_EQ(kPacks.replacement, "resourcePacks:[\"brindlevale_combined.zip\"]");
  EXPECT_EQ(ClientRow("rudida2019").optionsRule.replacement, kSkin.replacement);
  EXPECT_EQ(ClientRow("doduv").optionsRule.replacement, kPacks.replacement);
  EXPECT_EQ(clients::ClientNamed("RuDida"), nullptr);
}

// A lone CR, a CRLF pair and a lone LF each end one line, so "\r\r\n\n" is read as three empty
// lines. A last line without an end gets one, yet an empty text stays empty. The case with a zero
// byte passes its length, because a string built from the bare literal would stop after "a".
TEST(OptionsText, EveryMatchingLineIsReplacedAndEveryLineEndsInCrLf) {
  const std::tuple<std::string, const OptionsRule*, std::string> cases[] = {
      {"", &kSkin, ""},
      {"skin:Default\n", &kSkin, "skin:brindlevale_combined.zip\r\n"},
      {"music:1\r\nskin:Other.zip\r\nsound:1", &kSkin, "music:1\r\nskin:brindlevale_combined.zip\r\nsound:1\r\n"},
      {"a:1\rb:2\nc:3\r\nd:4", &kSkin, "a:1\r\nb:2\r\nc:3\r\nd:4\r\n"},              // mixed line ends
      {"\n\n", &kSkin, "\r\n\r\n"},                                                  // empty lines stay
      {"\r\r\n\n", &kSkin, "\r\n\r\n\r\n"},
      {"xskin:y\nskin:z\nSKIN:w", &kSkin,
       "skin:brindlevale_combined.zip\r\nskin:brindlevale_combined.zip\r\nSKIN:w\r\n"},  // anywhere, exact case
      {"resourcePacks:[]\nlang:ru_RU", &kPacks,
       "resourcePacks:[\"brindlevale_combined.zip\"]\r\nlang:ru_RU\r\n"},
      {"resourcepacks:[]\nlang:en", &kPacks, "resourcepacks:[]\r\nlang:en\r\n"},      // other case: no match
      {"lang:en\n", &kPacks, "lang:en\r\n"},                                          // never added
      {std::string("a\0b\xFF\n", 5), &kSkin, std::string("a\0b\xFF\r\n", 6)},        // bytes unchanged
  };
  for (const auto& [before, rule, after] : cases) EXPECT_EQ(PatchOptionsText(before, *rule), after) << before;
}

class OptionsFile : public test::HomeTest {};

TEST_F(OptionsFile, IsRewrittenInPlaceKeepingItsMode) {
  const std::string path = home_.Write(".brindlevale/doduv/options.txt", "resourcePacks:[\"mine.zip\"]\nfov:0.5");
#ifndef _WIN32
  // A mode unlike the usual 0644, so that a replacement file made with default rights would be
  // noticed.
  chmod(path.c_str(), 0640);
#endif
  PatchOptionsFile(ClientRow("doduv"));
  EXPECT_EQ(test::ReadFileBytes(path), "resourcePacks:[\"brindlevale_combined.zip\"]\r\nfov:0.5\r\n");
#ifndef _WIN32  // Windows files have no mode bits
  struct stat info {};
  stat(path.c_str(), &info);
  // st_mode also holds the file type; the mask leaves the permission bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
#endif

  const std::string empty = home_.Write(".brindlevale/rudida/options.txt", "");
  PatchOptionsFile(ClientRow("rudida"));
  EXPECT_EQ(test::ReadFileBytes(empty), "");
  // The iterator leaves out "." and "..", so a count of 1 means options.txt is alone and no
  // temporary file stayed behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root() + "rudida"), {}), 1);
}

TEST_F(OptionsFile, AMissingFileIsAnErrorAndIsNotMade) {
  MakeRoot();
  EXPECT_THROW(PatchOptionsFile(ClientRow("rudida")), std::system_error);
  EXPECT_FALSE(std::filesystem::exists(Root() + "rudida/options.txt"));
  std::filesystem::create_directories(Root() + "rudida/options.txt");  // a folder in its place
  EXPECT_THROW(PatchOptionsFile(ClientRow("rudida")), std::system_error);
  // A client without a rule cannot be named: only the table's rows can be patched.
  EXPECT_EQ(clients::ClientNamed("nobody"), nullptr);
}

#ifndef _WIN32
// Linux only: file modes, another user and a file size limit in a child process.
TEST_F(OptionsFile, AFailedWriteLeavesTheOldFile) {
  const std::string before = "skin:Default\nlang:ru_RU\n";
  const std::string path = home_.Write(".brindlevale/rudida2019/options.txt", before);
  test::GiveToChildUser(Home());
  const auto run = [] {
    try {
      PatchOptionsFile(ClientRow("rudida2019"));
      return std::string("patched");
    } catch (const std::system_error&) {
      return std::string("error");
    }
  };
  // The file itself stays writable, so a patch that wrote straight into it would succeed here. The
  // expected error shows that the new text goes into another file first.
  chmod((Root() + "rudida2019").c_str(), 0555);  // no temporary file can be made beside it
  EXPECT_EQ(test::InChild(test::Unprivileged(), run), "error");
  EXPECT_EQ(test::ReadFileBytes(path), before);
  // The folder must be writable again, or the next run would fail for the first reason and never
  // reach the size limit. The patched text has 43 bytes (31 for the skin line, 12 for the language
  // line), so a limit of 10 stops it midway.
  chmod((Root() + "rudida2019").c_str(), 0755);
  EXPECT_EQ(test::InChild(test::FileSizeLimited(10), run), "error");  // the disk fills up while writing
  EXPECT_EQ(test::ReadFileBytes(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root() + "rudida2019"), {}), 1);
}
#endif

}  // namespace
}  // namespace brv::storage
