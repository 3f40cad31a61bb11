// The game start on real files, a mirror on the loopback address and a stand-in
// "java" that records the arguments it was started with.
#include "update/game_start.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "codec/crypt.h"
#include "tests/support/fault_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"
#include "tests/support/client_row.h"
#include "tests/update/recording_host.h"

namespace brv::update {
namespace {

using brv::test::ClientRow;

using brv::test::FaultReply;
using brv::test::ReadFileBytes;

using test::RecordedMessages;
using test::RecordingWindow;

class GameStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = (temp_.path() / "home with blank").string();
    setenv("HOME", home_.c_str(), 1);
    root_ = home_ + "/.brindlevale/";
    // The stand-in runtime: writes one argument per line, then ends.
    temp_.Write("home with blank/.brindlevale/runtime/bin/java",
                "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$HOME/args.tmp\"\n"
                "mv \"$HOME/args.tmp\" \"$HOME/args.txt\"\n");
    // The targets carry the prefix "/mirror/", so a test that wants these files first points
    // mirrorBaseUrl there. Other targets get 404. The line endings differ on purpose between the
    // replies: the tests below compare the files byte for byte.
    server_.SetHandler([](const brv::test::RecordedRequest& r) {
      if (r.target == "/mirror/rudida/options.txt") return FaultReply::Body("music:1\nskin:other.zip\n");
      if (r.target == "/mirror/rudida/optionsof.txt") return FaultReply::Body("ofFog:1\n");
      if (r.target == "/mirror/doreda/options.txt") return FaultReply::Body("resourcePacks:[]\r\n");
      if (r.target == "/mirror/doreda/config/IC2.ini") return FaultReply::Body("[ic2]\n");
      return FaultReply::Status(404);
    });
  }

  std::vector<std::string> WaitForArguments() {
    const std::string file = home_ + "/args.txt";
    for (int i = 0; i < 100 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::string> args;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) args.push_back(line);
    return args;
  }

  brv::test::TempDir temp_;
  std::string home_, root_;
  brv::test::FaultServer server_;
  // The order of these members must stay: deployment_ needs the address of server_, and context_
  // is built from the four members just above it.
  deployment::Deployment deployment_ = brv::test::DeploymentFor(server_.base());
  RecordedMessages messages_;
  DownloadClient download_;
  RecordingWindow window_;
  GameStartContext context_{deployment_, messages_, download_, window_};
  GameValues values_{codec::EncodePacket("Ivan Petrov"), codec::EncodePacket("0123abcd"), 256, 1024, 0};
};

TEST_F(GameStartTest, FirstStartFetchesOptionsPatchesChecksAndStartsTheGame) {
  deployment_.mirrorBaseUrl = server_.base() + "/mirror/";
  temp_.Write("home with blank/.brindlevale/rudida/bin/minecraft.jar", "jar");
  // This jar and the temporary file below are there to be removed: the start has to delete both
  // and still succeed.
  temp_.Write("home with blank/.brindlevale/rudida/bin/cheat.jar", "foreign");
  temp_.Write("home with blank/.brindlevale/rudida/brindlevale_old.tmp", "project file");
  ASSERT_TRUE(StartGame(context_, ClientRow("rudida"), values_));
  // The two "begin" steps match the two option files that are downloaded here. Where both files
  // get 404, as in the test of the missing options file below, no "begin" is recorded.
  EXPECT_EQ(window_.steps, (std::vector<std::string>{"hide-info", "begin", "begin", "hide-window", "timer"}));
  // The mirror sent "music:1" and "skin:other.zip" with bare line feeds. The patch replaces the
  // skin line and writes the file back with CR LF, while optionsof.txt is not patched and keeps
  // its bytes.
  EXPECT_EQ(ReadFileBytes(root_ + "rudida/options.txt"), "music:1\r\nskin:brindlevale_combined.zip\r\n");
  EXPECT_EQ(ReadFileBytes(root_ + "rudida/optionsof.txt"), "ofFog:1\n");
  EXPECT_FALSE(std::filesystem::exists(root_ + "rudida/bin/cheat.jar"));
  EXPECT_FALSE(std::filesystem::exists(root_ + "rudida/brindlevale_old.tmp"));
  const auto args = WaitForArguments();
  // The script records "$@", which leaves out the program itself. So there are 10 arguments, and
  // each index is one lower than in a list that begins with the Java path.
  ASSERT_EQ(args.size(), 10u);
  EXPECT_EQ(args[0], "-Xms256m");
  EXPECT_EQ(args[1], "-Xmx1024m");
  EXPECT_EQ(args[2], "-Djava.library.path=" + root_ + "rudida/bin/natives");
  EXPECT_EQ(args[6], "Ivan Petrov");
  EXPECT_EQ(args[7], "0123abcd");
  EXPECT_EQ(args[9], "0");
  struct stat info {};
  stat((root_ + "runtime/bin/java").c_str(), &info);
  EXPECT_TRUE(info.st_mode & S_IXUSR);  // the runtime's program was made executable

  // A second start fetches nothing: the player's own settings survive.
  const std::size_t before = server_.RequestCount();
  // Without this the wait below would return at once with the arguments of the first start.
  std::filesystem::remove(home_ + "/args.txt");
  ASSERT_TRUE(StartGame(context_, ClientRow("rudida"), values_));
  EXPECT_EQ(server_.RequestCount(), before);
  EXPECT_EQ(WaitForArguments().size(), 10u);
}

TEST_F(GameStartTest, DoredaFetchesItsModConfigurationWhereTheFolderExists) {
  deployment_.mirrorBaseUrl = server_.base() + "/mirror/";
  // The folder has to exist beforehand, because the fetch of IC2.ini does not make it.
  std::filesystem::create_directories(root_ + "doreda/config");
  ASSERT_TRUE(StartGame(context_, ClientRow("doreda"), values_));
  EXPECT_EQ(ReadFileBytes(root_ + "doreda/config/IC2.ini"), "[ic2]\n");
  // The empty list "resourcePacks:[]" from the mirror has been replaced by one that names the
  // combined pack. This is doreda's counterpart of rudida's skin line.
  EXPECT_EQ(ReadFileBytes(root_ + "doreda/options.txt"), "resourcePacks:[\"brindlevale_combined.zip\"]\r\n");
  const auto args = WaitForArguments();
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args[0], "-XX:+UseG1GC");
  EXPECT_EQ(args.back(), "cpw.mods.fml.common.launcher.FMLTweaker");
}

// The fetch step asks the mirror only for what the client's folder lacks, and
// a file that cannot be fetched (here doreda's IC2.ini without its folder)
// does not stop the start.
TEST_F(GameStartTest, OnlyMissingOptionFilesAreFetchedAndEachClientUsesItsOwnFolder) {
  deployment_.mirrorBaseUrl = server_.base() + "/mirror/";
  // Replaces the fixture's handler so that each client finds its option files. The body has both a
  // skin line and a resourcePacks line, so it shows which of the two a client's rule changes.
  server_.SetHandler([](const brv::test::RecordedRequest& r) {
    if (r.target.ends_with("/options.txt")) return FaultReply::Body("skin:x\nresourcePacks:[]\n");
    if (r.target.ends_with("/optionsof.txt")) return FaultReply::Body("ofFog:1\n");
    return FaultReply::Status(404);
  });
  // One client's start: the files put in its folder beforehand, the exact requests expected in
  // order, and the last argument of its command.
  struct Case {
    const clients::GameClient* kind;
    std::string client;
    std::vector<std::string> present;  // option files the player has already
    std::vector<std::string> asked;
    std::string lastArgument;  // rudida2019 always says client entry 0
  };
  const Case cases[] = {
      {&ClientRow("rudida"), "rudida", {"options.txt"}, {"/mirror/rudida/optionsof.txt"}, "2"},
      {&ClientRow("rudida2019"), "rudida2019", {}, {"/mirror/rudida2019/options.txt", "/mirror/rudida2019/optionsof.txt"},
       "0"},
      // No config folder: the IC2.ini fetch fails before it asks anything.
      {&ClientRow("doreda"), "doreda", {"optionsof.txt"}, {"/mirror/doreda/options.txt"},
       "cpw.mods.fml.common.launcher.FMLTweaker"},
  };
  // An index other than 0 is needed to tell the clients apart: rudida passes the 2 on, while
  // rudida2019 must still end in "0".
  values_.selectedIndex = 2;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.client);
    std::filesystem::create_directories(root_ + test.client);  // the updater has made it
    for (const std::string& file : test.present)
      temp_.Write("home with blank/.brindlevale/" + test.client + "/" + file, "skin:mine\nresourcePacks:[]\n");
    // Clears the arguments of the case before, which would otherwise pass for this one's. When
    // there is no such file, remove just returns false.
    std::filesystem::remove(home_ + "/args.txt");
    // The server's list of requests grows over all cases, so what this start asked is the part
    // from here on.
    const std::size_t before = server_.RequestCount();
    ASSERT_TRUE(StartGame(context_, *test.kind, values_));
    std::vector<std::string> asked;
    const auto requests = server_.Requests();
    for (std::size_t i = before; i < requests.size(); ++i) asked.push_back(requests[i].target);
    EXPECT_EQ(asked, test.asked);
    const auto args = WaitForArguments();
    ASSERT_FALSE(args.empty());
    EXPECT_EQ(args.back(), test.lastArgument);
    EXPECT_THAT(args, ::testing::Contains("-Djava.library.path=" + root_ + test.client + "/bin/natives"));
  }
  EXPECT_FALSE(std::filesystem::exists(root_ + "doreda/config")) << "the fetch makes no folder";
  // The player's file held "skin:mine" and "resourcePacks:[]". Just the skin line is replaced,
  // since that is the one rudida's rule matches, and both lines now end in CR LF.
  EXPECT_EQ(ReadFileBytes(root_ + "rudida/options.txt"), "skin:brindlevale_combined.zip\r\nresourcePacks:[]\r\n")
      << "the player's own file, patched in place";
}

TEST_F(GameStartTest, AMissingOptionsFileStopsTheStartQuietly) {
  // The handler knows no target under this path, so both option files get 404 and doduv is left
  // without an options.txt to patch.
  deployment_.mirrorBaseUrl = server_.base() + "/nothing-here/";
  std::filesystem::create_directories(root_ + "doduv");
  EXPECT_FALSE(StartGame(context_, ClientRow("doduv"), values_));
  EXPECT_EQ(window_.steps, (std::vector<std::string>{"hide-info"}));  // neither hidden nor armed
  EXPECT_EQ(server_.RequestCount(), 2u);  // both option files were asked for
  // Nothing signals that a program was not started, so the test gives a wrongly started one time
  // to write its file before it looks.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(home_ + "/args.txt"));
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(GameStartTest, AnUndeletableForeignEntryEndsTheLauncherWithItsMessage) {
  deployment_.mirrorBaseUrl = server_.base() + "/mirror/";
  // An ordinary empty folder is enough: the start is expected not to remove it but to show one
  // message, which names the client's folder, and to throw ProgramEnd.
  std::filesystem::create_directories(root_ + "rudida/mods/foreign folder");
  EXPECT_THROW(StartGame(context_, ClientRow("rudida"), values_), ProgramEnd);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_THAT(messages_.shown[0], ::testing::HasSubstr(root_ + "rudida/"));
  // The mirror would have served this file, so its absence shows that the check of the folder
  // comes before the fetch.
  EXPECT_FALSE(std::filesystem::exists(root_ + "rudida/options.txt"));  // nothing after the check ran
}

}  // namespace
}  // namespace brv::update
