/*
 * Checks where the data folder lies, how the paths below it are built, and how its folders are
 * tested for and made. The expected paths come from the fixture's Root(), and further tests change
 * the home to drive the lookup through trimming, blank values and a missing variable. Two kinds of
 * failure are kept apart: a home that cannot be found throws AppDataError and shows nothing, while
 * a folder that cannot be made returns false and adds one message to the host.
 */
#include "storage/paths.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "tests/storage/storage_support.h"

namespace brv::storage {
namespace {

using test::HomeTest;
using test::Native;
using test::ScopedEnv;

class Paths : public HomeTest {};

TEST_F(Paths, BuildersSitUnderTheDataFolderOfTheHome) {
  const std::string root = Root();
  // The data folder is not made in this test, so the builders have to give their paths while
  // nothing exists on disk.
  const std::pair<std::string, std::string> cases[] = {
      {ClientRoot(), root},
      {ClientFolder("doreda"), root + Native("doreda/")},
      {ClientBinFolder("rudida"), root + Native("rudida/bin/")},
      {ClientModsFolder("doduv"), root + Native("doduv/mods/")},
      {ClientCoremodsFolder("rudida2019"), root + Native("rudida2019/coremods/")},
      {ClientResourcesFolder("doreda"), root + Native("doreda/resources/")},
      {RuntimeFolder(), root + Native("runtime/")},
      {CacheFolder(), root + Native("cache/")},
      {SettingsFilePath(), root + "brindlevale.cfg"},
      {ScreenshotsFolder(), root + "screenshots"},  // the one folder without a trailing separator
      {ClientFolder("RuDida"), root + Native("RuDida/")},   // the client name goes in unchanged
      {ClientBinFolder("unknown"), root + Native("unknown/bin/")},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

#ifndef _WIN32
// Linux only: the data folder's parent comes from HOME and the password
// database there; on Windows from the shell (tests/windows/data_folder_test).
TEST_F(Paths, HomeIsTrimmedAndGetsExactlyOneSeparator) {
  // Blanks and control characters go from both ends first, and the separator is looked at
  // afterwards: "  /home/ann/ \t\r\n" becomes "/home/ann/", which already ends in one and gets no
  // second. In the other order the trailing blanks would hide it.
  const std::pair<std::string, std::string> cases[] = {
      {"/home/ann", "/home/ann/"},
      {"/home/ann/", "/home/ann/"},
      {"  /home/ann/ \t\r\n", "/home/ann/"},
      {"\x01/home/my ann\x1f", "/home/my ann/"},  // control characters go, inner blanks stay
      {"/", "/"},
  };
  for (const auto& [home, expected] : cases) {
    // HOME changes in each round of one process, so a folder remembered from an earlier round
    // would fail here.
    ScopedEnv env("HOME", home);
    EXPECT_EQ(AppDataFolder(), expected) << home;
    EXPECT_EQ(ClientRoot(), expected + ".brindlevale/") << home;
  }
}

TEST_F(Paths, EmptyHomeIsAnErrorThatEveryBuilderPassesOn) {
  for (const std::string home : {"", "   ", "\t\r\n"}) {
    ScopedEnv env("HOME", home);
    // Written out instead of EXPECT_THROW because the text of the error matters too. It says that
    // the system function returned an empty string; a lookup that fails outright has a different
    // text, checked in the next test.
    try {
      SettingsFilePath();
      ADD_FAILURE() << "no error for HOME=\"" << home << "\"";
    } catch (const AppDataError& error) {
      EXPECT_STREQ(error.what(), "Системная функция GetSpecialFolder вернула пустую строку.");
    }
    EXPECT_THROW(ClientRootExists(), AppDataError);
    EXPECT_THROW(CreateClientFolder(host_, "rudida"), AppDataError);
  }
  // CreateClientFolder was given the host, but an unknown home is reported by the exception alone.
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(Paths, WithoutHomeThePasswordDatabaseAnswers) {
  // nullopt removes the variable. Unset and empty differ: an unset HOME falls back to the password
  // database, an empty one is an error.
  ScopedEnv env("HOME", std::nullopt);
  const std::string folder = AppDataFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  // A user the database does not know: the lookup itself fails.
  const std::string seen = test::InChild({}, [] {
    // The change of user happens in the child, so the test process keeps its own. Without the
    // right to change it, the child says so and the test is skipped.
    if (setuid(54321) != 0 && geteuid() != 54321) return std::string("cannot change user");
    try {
      return AppDataFolder();
    } catch (const AppDataError& error) {
      return std::string(error.what());
    }
  });
  if (seen == "cannot change user") GTEST_SKIP() << "the tests cannot change their user here";
  EXPECT_EQ(seen, "Системная функция GetSpecialFolder вызвала ошибку.");
}
#endif

#ifdef _WIN32
// The same error on Windows, where the shell's application-data folder is blank.
TEST_F(Paths, ABlankApplicationDataFolderIsAnErrorThatEveryBuilderPassesOn) {
  test::ScopedHome blank("   ");
  try {
    SettingsFilePath();
    ADD_FAILURE() << "no error for a blank folder";
  } catch (const AppDataError& error) {
    EXPECT_STREQ(error.what(), "Системная функция GetSpecialFolder вернула пустую строку.");
  }
  EXPECT_THROW(ClientRootExists(), AppDataError);
  EXPECT_THROW(CreateClientFolder(host_, "rudida"), AppDataError);
  EXPECT_TRUE(host_.messages.empty());
}
#endif

TEST_F(Paths, CreatingTheRootAndAClientFolder) {
  EXPECT_FALSE(ClientRootExists());
  // Without the data folder the client folder cannot be made; its parents are not made either.
  EXPECT_FALSE(CreateClientFolder(host_, "doduv"));
  ASSERT_EQ(host_.messages.size(), 1u);
  // The message names the client folder that was asked for, with its trailing separator, and not
  // the missing parent.
  EXPECT_EQ(host_.messages[0], "Невозможно создать папку: \r" + Root() + Native("doduv/"));
  EXPECT_FALSE(std::filesystem::exists(Root()));

  EXPECT_TRUE(CreateClientRoot(host_));
  EXPECT_TRUE(ClientRootExists());
  EXPECT_FALSE(ClientFolderExists("doduv"));
  EXPECT_TRUE(CreateClientFolder(host_, "doduv"));
  EXPECT_TRUE(ClientFolderExists("doduv"));
#ifndef _WIN32  // Windows names ignore case
  EXPECT_FALSE(ClientFolderExists("DODUV"));
#endif
  // Still the one message from the failed attempt: successful calls and the existence checks add
  // none.
  EXPECT_EQ(host_.messages.size(), 1u);
}

TEST_F(Paths, AFileWhereAFolderBelongsCountsAsMissingAndCannotBeReplaced) {
  home_.Write(".brindlevale", "a file, not a folder");
  EXPECT_FALSE(ClientRootExists());
  EXPECT_FALSE(CreateClientRoot(host_));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], "Невозможно создать папку: \r" + Root());
  EXPECT_EQ(test::ReadFileBytes(Home() + ".brindlevale"), "a file, not a folder");

  // The file has to go first, because MakeRoot needs that name for the folder.
  std::filesystem::remove(Home() + ".brindlevale");
  MakeRoot();
  home_.Write(".brindlevale/rudida", "");
  EXPECT_FALSE(ClientFolderExists("rudida"));
  EXPECT_FALSE(CreateClientFolder(host_, "rudida"));
  EXPECT_EQ(host_.messages.back(), "Невозможно создать папку: \r" + Root() + Native("rudida/"));
}

TEST_F(Paths, TheSettingsFileMustBeAFile) {
  MakeRoot();
  EXPECT_FALSE(SettingsFileExists());
  // A folder with the right name counts as no settings file, while the empty file written below
  // counts as one: the kind of entry decides, not its size.
  std::filesystem::create_directory(Root() + "brindlevale.cfg");
  EXPECT_FALSE(SettingsFileExists());
  std::filesystem::remove(Root() + "brindlevale.cfg");
  home_.Write(".brindlevale/brindlevale.cfg", "");
  EXPECT_TRUE(SettingsFileExists());
}

#ifndef _WIN32
// Linux only: a read-only folder needs file modes and another user.
TEST_F(Paths, AReadOnlyHomeGivesTheMessage) {
  test::GiveToChildUser(Home());
  // The child may still enter and list the home but cannot create anything in it.
  chmod(Home().c_str(), 0555);
  // The child works on its own copy of the memory, so messages recorded in host_ would be lost
  // with it. It uses a host of its own and sends the result back as text.
  const std::string seen = test::InChild(test::Unprivileged(), [] {
    test::RecordingHost host;
    const bool made = CreateClientRoot(host);
    return std::string(made ? "made" : "not made") + "|" + (host.messages.empty() ? "" : host.messages[0]);
  });
  EXPECT_EQ(seen, "not made|Невозможно создать папку: \r" + Root());
}
#endif

}  // namespace
}  // namespace brv::storage
