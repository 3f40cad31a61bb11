/*
 * Checks IniFile purely in memory: text goes in through Parse, values come out through the Read
 * calls, and Bytes gives back the text after any writes. The lookup tests fix which section and
 * key win and what is trimmed or unquoted. The writing tests compare exact bytes, since text that
 * a write does not concern has to survive as it was. Where writing and reading must agree, the
 * written bytes are parsed again by a fresh object, so a value kept only in memory could not pass.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <random>

namespace brv::platform {
namespace {

TEST(IniFile, LookupFollowsTheProfileRules) {
  const IniFile file = IniFile::Parse(
      "login=before any section\r\n"
      "[other]\r\nlogin=other section\r\n"
      "  [ BrindleVale ]  \r\n"
      "; a comment line\r\n"
      "junk without equals\r\n"
      "  LOGIN  =  Ann Lee  \r\n"
      "login=second one\r\n"
      "quoted=\" padded \"\r\n"
      "single=' x '\r\n"
      "lonely=\"\r\n"
      "mixed=\"x'\r\n"
      "empty=\r\n"
      "[brindlevale]\r\ngroup=2\r\n");
  EXPECT_EQ(file.ReadString("brindlevale", "login"), "Ann Lee");  // first section, first key, trimmed
  EXPECT_EQ(file.ReadString("BRINDLEVALE", "Login"), "Ann Lee");
  EXPECT_EQ(file.ReadString("other", "login"), "other section");
  EXPECT_EQ(file.ReadString("brindlevale", "quoted"), " padded ");
  EXPECT_EQ(file.ReadString("brindlevale", "single"), " x ");
  // A single quote character is not a pair, so nothing is stripped. The next case has two quotes
  // of different kinds, which do not match either.
  EXPECT_EQ(file.ReadString("brindlevale", "lonely"), "\"");
  EXPECT_EQ(file.ReadString("brindlevale", "mixed"), "\"x'");
  // A key with nothing after the equals sign exists and gives an empty string; only a missing key
  // gives nullopt.
  EXPECT_EQ(file.ReadString("brindlevale", "empty"), "");
  EXPECT_EQ(file.ReadString("brindlevale", "group"), std::nullopt);  // only in the second such section
  EXPECT_EQ(file.ReadString("brindlevale", "junk without equals"), std::nullopt);
  EXPECT_EQ(file.ReadString("missing", "login"), std::nullopt);
}

TEST(IniFile, LinesEndInCrLfOrLfOrCr) {
  const IniFile file = IniFile::Parse("[s]\na=1\rb=2\r\nc=3");
  EXPECT_EQ(file.ReadString("s", "a"), "1");
  EXPECT_EQ(file.ReadString("s", "b"), "2");
  EXPECT_EQ(file.ReadString("s", "c"), "3");
}

TEST(IniFile, IntegersAreWholeNumbersOrTheDefault) {
  // A value outside int gives nullopt instead of wrapping: 2147483648 is one past the largest int.
  // Hexadecimal takes a dollar sign or 0x, so $1F is 1*16+15 = 31, and a prefix or sign without
  // digits is no number.
  const std::pair<std::string, std::optional<int>> cases[] = {
      {"0", 0},           {"5", 5},           {"-2", -2},         {"+7", 7},
      {"007", 7},         {"$1F", 31},        {"0x10", 16},       {"0X1f", 31},
      {"2147483647", 2147483647},             {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},           {"99999999999999999999", std::nullopt},
      {"", std::nullopt}, {"-", std::nullopt}, {"$", std::nullopt}, {"0x", std::nullopt},
      {"1.5", std::nullopt}, {"1e3", std::nullopt}, {"3 4", std::nullopt}, {"abc", std::nullopt},
      {"1\x01", std::nullopt}, {"--1", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseProfileInteger(text), value) << text;

  // The blanks around 42 are gone before the number is parsed. yes=5 shows that a non-zero number
  // reads as true.
  const IniFile file = IniFile::Parse("[s]\r\nn= 42 \r\nbad=4x\r\nyes=5\r\nno=0\r\nword=true\r\n");
  EXPECT_EQ(file.ReadInteger("s", "n", -1), 42);
  EXPECT_EQ(file.ReadInteger("s", "bad", -1), -1);
  EXPECT_EQ(file.ReadInteger("s", "missing", 9), 9);
  EXPECT_TRUE(file.ReadBool("s", "yes", false));
  EXPECT_FALSE(file.ReadBool("s", "no", true));
  EXPECT_TRUE(file.ReadBool("s", "word", true));  // not a number: the default
  EXPECT_FALSE(file.ReadBool("s", "word", false));
}

TEST(IniFile, WritingChangesOnlyTheKeysLine) {
  const std::string before =
      "; kept\n[other]\r\nlogin=x\r\n\r\n[Brindlevale]\rLogin = old \rextra=kept\r\n\r\n\r\n[last]\nz=1";
  IniFile file = IniFile::Parse(before);
  // The whole old line goes: "Login = old " ended by a lone CR becomes "login=new" with CR LF, in
  // the caller's spelling of the key. The login in [other] stays.
  file.WriteString("brindlevale", "login", "new");
  file.WriteString("brindlevale", "group", "2");  // missing: after the section's last line, before blank lines
  file.WriteString("fresh", "a", "b");            // missing section: at the end
  EXPECT_EQ(file.Bytes(),
            "; kept\n[other]\r\nlogin=x\r\n\r\n[Brindlevale]\rlogin=new\r\nextra=kept\r\ngroup=2\r\n\r\n\r\n"
            "[last]\nz=1\r\n[fresh]\r\na=b\r\n");
}

TEST(IniFile, AnEmptyFileGetsTheSectionAndTheKeysInWritingOrder) {
  IniFile file;
  file.WriteString("brindlevale", "login", "");
  file.WriteInteger("brindlevale", "group", -3);
  file.WriteBool("brindlevale", "savedata", true);
  EXPECT_EQ(file.Bytes(), "[brindlevale]\r\nlogin=\r\ngroup=-3\r\nsavedata=1\r\n");
}

TEST(IniFile, WrittenValuesReadBackAsTheyWere) {
  // Plain trimming or unquoting would change many of these on reading, such as "  lead" or a value
  // already in quotes. The NUL case passes its length, 3+1+6 = 10, because a C string would end at
  // the NUL.
  const std::string values[] = {
      "", " ", "  lead", "trail  ", "\"quoted\"", "'single'", "\"", "'", "\"half", "a=b=c", "[not a section]",
      "; not a comment", "\tx\t", std::string("nul\0inside", 10), "\xC0\xE1\xE2\xFF (Windows-1251)",
  };
  for (const std::string& value : values) {
    IniFile file;
    file.WriteString("s", "k", value);
    EXPECT_EQ(IniFile::Parse(file.Bytes()).ReadString("s", "k"), value) << file.Bytes();
  }
}

TEST(IniFile, LineBreaksInAValueCannotAddKeys) {
  IniFile file = IniFile::Parse("[brindlevale]\r\ngroup=0\r\n");
  // Each CR and each LF turns into one blank, so the CR LF after ann leaves two. The trailing
  // blank must survive the next read as well.
  file.WriteString("brindlevale", "login", "ann\r\ngroup=2\rmemalloc=5\n");
  const IniFile reread = IniFile::Parse(file.Bytes());
  EXPECT_EQ(reread.ReadString("brindlevale", "login"), "ann  group=2 memalloc=5 ");
  EXPECT_EQ(reread.ReadInteger("brindlevale", "group", -1), 0);
  EXPECT_EQ(reread.ReadString("brindlevale", "memalloc"), std::nullopt);
}

TEST(IniFile, JunkIsKeptByteForByte) {
  // The fixed seed gives the same junk on each run, so a failure can be repeated.
  std::mt19937 random(1251);
  std::string junk(100000, '\0');
  for (char& c : junk) c = static_cast<char>(random());
  junk += std::string(300000, 'x');  // one very long line
  IniFile file = IniFile::Parse(junk);
  EXPECT_EQ(file.Bytes(), junk);
  file.WriteString("brindlevale", "login", "ann");
  const std::string after = file.Bytes();
  // Only the front is compared, because the write appends after the junk, whose last line has no
  // line end of its own.
  EXPECT_EQ(after.substr(0, junk.size()), junk);
  EXPECT_EQ(IniFile::Parse(after).ReadString("brindlevale", "login"), "ann");
}

}  // namespace
}  // namespace brv::platform
