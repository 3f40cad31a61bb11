// From the game menu to a started game: the client list, the start button,
// the runtime and client updaters against the reference service with the demo
// data, the game start, the tiny game's report of what it was started with,
// and the hand-off.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "tests/support/game_command.h"
#include "tests/support/game_report.h"
#include "tests/window/service_window_fixture.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

class GameStartTest : public ServiceWindowTest {
 protected:
  void Start() {
    sounds.clear();
    Click("jiStartJVM");
  }

  // Waits for the game start: the window hidden with the hand-off timer
  // running; then the hand-off timer's tick, the hand-off and the end of the
  // launcher.
  void WaitForGameStart() {
    ASSERT_TRUE(WaitUntil([&] { return kit().Hidden() || Shown("jiInfoClose"); }, 60s));
    ASSERT_TRUE(kit().Hidden()) << "the no-connection notice is shown instead";
    ASSERT_TRUE(Timer("ttPC").Active());
    Timer("ttPC").Fire();
    ASSERT_TRUE(WaitUntil([&] { return ends > 0; }, 10s));
  }

  // The report the tiny game writes into its client folder once it has read
  // the hand-off file.
  Report WaitForReport(const std::string& client) {
    const std::string file = ClientFolder(client) + "tinygame-report.txt";
    WaitUntil([&] { return fs::exists(file); }, 40s);
    const Report report = ReadReport(file);
    EXPECT_EQ(Value(report, "status"), "complete") << "no report from the game in " << file;
    return report;
  }

  // Every file the service publishes for a folder (runtime/x64 or a client)
  // is on disk with the same bytes.
  void ExpectFilesLikePublished(const std::string& published, const std::string& local) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(PublishedFiles() / published)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      const fs::path mine = fs::path(Root()) / local / entry.path().lexically_relative(PublishedFiles() / published);
      EXPECT_EQ(ReadFileBytes(mine), ReadFileBytes(entry.path())) << mine;
    }
    EXPECT_GT(files, 1) << published;
  }
};

struct ClientCase {
  int index;
  const char* client;
  int memoryChoice;  // applied in the options panel first; -1: the settings' default (768)
  int maximumMb;
};

class EachClient : public GameStartTest, public ::testing::WithParamInterface<ClientCase> {};

TEST_P(EachClient, TheChosenClientIsUpdatedAndStartedWithTheSessionAndTheLauncherEnds) {
  const ClientCase& test = GetParam();
  LogIn();
  if (test.memoryChoice >= 0) {
    Click("jiOptionsIcon");
    ASSERT_TRUE(Shown("jpStartOptions"));
    Choose("pMemoryPlaceHolder", "cbMemory", test.memoryChoice);
    Click("jiApply");
    ASSERT_FALSE(Shown("jpStartOptions"));
  }
  Choose("pServerGroupPlaceHolder", "cbServerGroup", test.index);
  EXPECT_EQ(window().SelectedGroup(), test.index);
  Start();
  EXPECT_TRUE(sounds.empty()) << "the start button plays no sound";
  EXPECT_TRUE(Shown("jpInfo"));
  EXPECT_TRUE(Shown("jgpbLoad"));
  EXPECT_FALSE(Shown("jpMenu"));
  WaitForGameStart();

  ExpectFilesLikePublished("runtime/x64", "runtime");
  ExpectFilesLikePublished(test.client, test.client);
  const std::string session = IssuedSession();
  const Report report = WaitForReport(test.client);
  EXPECT_EQ(Value(report, "client"), test.client);
  EXPECT_EQ(Value(report, "account"), "player");
  EXPECT_EQ(Value(report, "session.commandline"), session);
  EXPECT_EQ(Value(report, "session.handoff"), session);
  EXPECT_EQ(Value(report, "sessions.match"), "yes");
  EXPECT_EQ(Value(report, "memory"), "-Xms256m -Xmx" + std::to_string(test.maximumMb) + "m");
  // The deployment's command for this client, memory, account and session,
  // piece by piece.
  const GameCommandParts command = SplitGameCommand(
      ExpectedGameCommand(deployment::LauncherSystem::Linux, test.client, (home.path() / ".brindlevale").string(), test.maximumMb,
                          "player", session, test.index));
  ASSERT_FALSE(command.mainClass.empty());
  EXPECT_EQ(Values(report, "jvm.arg"), command.jvmArguments);
  EXPECT_EQ(Value(report, "classpath"), command.classPath);
  EXPECT_EQ(Value(report, "main"), command.mainClass);
  EXPECT_EQ(Values(report, "arg"), command.arguments);
  // The game's options point at the project's resource pack.
  EXPECT_THAT(ReadFileBytes(ClientFolder(test.client) + "options.txt"), HasSubstr("brindlevale_combined.zip"));
}

INSTANTIATE_TEST_SUITE_P(Clients, EachClient,
                         ::testing::Values(ClientCase{0, "rudida", -1, 768}, ClientCase{1, "doduv", 5, 4096},
                                           ClientCase{2, "doreda", 0, 512}),
                         [](const auto& param) { return std::string(param.param.client); });

// The inode of a file: a file that is fetched again is replaced by another.
ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(GameStartTest, ACurrentClientIsStartedWithoutFetchingAndForeignFilesAreRemoved) {
  // A first start brings the runtime and the client up to date.
  LogIn();
  Start();
  WaitForGameStart();
  WaitForReport("rudida");
  const std::string jar = ClientFolder("rudida") + "bin/minecraft.jar";
  const std::string java = Root() + "runtime/bin/java";
  const ino_t jarBefore = InodeOf(jar), javaBefore = InodeOf(java);
  ASSERT_NE(jarBefore, 0u);

  // A second run of the launcher: everything is current; a foreign mod has
  // appeared in the meantime.
  ASSERT_TRUE(WaitUntil([&] { return window().RunningUpdaters() == 0; }, 10s));
  ends = 0;
  const std::string foreign = home.Write(".brindlevale/rudida/mods/cheat.jar", "not the project's");
  fs::remove(ClientFolder("rudida") + "tinygame-report.txt");
  fs::remove_all(Root() + "cache");
  fs::create_directories(Root() + "cache");
  LogIn();
  Start();
  WaitForGameStart();
  EXPECT_FALSE(fs::exists(foreign));
  EXPECT_EQ(InodeOf(jar), jarBefore) << "a current file is not fetched again";
  EXPECT_EQ(InodeOf(java), javaBefore);
  const Report report = WaitForReport("rudida");
  EXPECT_EQ(Value(report, "session.commandline"), IssuedSession());
}

TEST_F(GameStartTest, AFileThatCannotBeFetchedShowsTheNoConnectionNoticeAndNoGameStarts) {
  fs::remove(PublishedFiles() / "rudida/mods/bc3.jar");  // listed, but the mirror has it no more
  LogIn();
  Start();
  ASSERT_TRUE(WaitUntil([&] { return Shown("jiInfoClose"); }, 60s));
  ASSERT_TRUE(WaitUntil([&] { return window().RunningUpdaters() == 0; }, 30s));
  EXPECT_TRUE(Shown("jpInfo"));
  EXPECT_FALSE(Shown("jgpbLoad"));
  EXPECT_FALSE(kit().Hidden());
  EXPECT_FALSE(Timer("ttPC").Active());
  EXPECT_FALSE(fs::exists(ClientFolder("rudida") + "options.txt")) << "no game start";
  EXPECT_TRUE(fs::exists(ClientFolder("rudida") + "mods/ic2.jar")) << "the other files are still fetched";
  // Its only way on is the close button.
  Click("jiInfoClose");
  EXPECT_EQ(ends, 1);
}

TEST_F(GameStartTest, AForeignEntryThatCannotBeDeletedIsReportedAndTheLauncherEnds) {
  fs::create_directories(ClientFolder("rudida") + "mods/foreign folder");
  LogIn();
  Start();
  ASSERT_TRUE(WaitUntil([&] { return ends > 0; }, 60s));
  ASSERT_EQ(kit().messages.size(), 1u);
  EXPECT_THAT(kit().messages[0].second, HasSubstr(ClientFolder("rudida")));
  EXPECT_EQ(kit().messages[0].first, window().Caption());
  EXPECT_FALSE(Timer("ttPC").Active());
  EXPECT_FALSE(kit().Hidden());
  EXPECT_FALSE(fs::exists(ClientFolder("rudida") + "options.txt")) << "no game start";
}

}  // namespace
}  // namespace brv::test
