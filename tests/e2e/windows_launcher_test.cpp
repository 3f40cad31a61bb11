// The Windows launcher (brindlevale.exe) under Wine on a display of its own,
// against the reference service: the cases of the Linux launcher's
// end-to-end tests, from the first start to the started game.
#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/account_store.h"
#include "server/data_folder.h"
#include "tests/e2e/launcher_under_wine.h"
#include "tests/support/game_command.h"
#include "tests/support/game_report.h"
#include "tests/support/test_deployment.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Calls = std::vector<std::vector<std::string>>;

// The deployment's value of key (a link: plain ASCII).
std::string DeploymentValue(const char* key) { return DefaultDeploymentFile().Value(key); }

TEST_F(LauncherUnderWine, FromAFirstStartThroughBadLoginAnswersToTheMenuWithTheBalance) {
  const auto startedAt = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(StartLauncher());

  // Size and place: centred on the work area (the whole screen here).
  EXPECT_EQ(Geometry(windowId), QRect((1280 - 854) / 2, (1024 - 480) / 2, 854, 480));

  // The start-up sequence ends with the login panel; the first showing has
  // made the settings file with its defaults.
  ASSERT_TRUE(WaitForLoginPanel(30s));
  EXPECT_THAT(Lines(Settings()), ::testing::ElementsAre("[brindlevale]", "login=", "password=", "savedata=0",
                                                        "group=0", "memalloc=1"));

  // Another Windows program's window comes to the top (Wine's notepad).
  BackgroundProcess cover({WineProgram(), "notepad"}, logs.path().string(), LauncherEnvironment());
  std::string coverId;
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::istringstream found(X({"xdotool", "search", "--onlyvisible", "--class", "^notepad\\.exe$"}).out);
        return std::getline(found, coverId) && !coverId.empty();
      },
      20s))
      << cover.Errors();
  PlayTheLoginRound(coverId, [&] { cover.Stop(SIGKILL); }, startedAt, 10s);
}

TEST_F(LauncherUnderWine, ABannedPlayerSeesTheBanAndTheCloseButtonEndsTheLauncher) {
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(WaitForLoginPanel(30s));
  LogIn(kBanned, kPassword);
  ASSERT_TRUE(WaitForPicture(kIInfoHeader, SkinPicture("iBanHeader")));
  ASSERT_TRUE(WaitForPicture(kJiInfoClose, SkinPicture("jiInfoClose")));
  ClickAt(kJiInfoClose.center());
  EXPECT_EQ(launcher->Wait(10s), std::optional<int>(0));
}

class WindowsLauncherWithoutService : public LauncherUnderWine {
 protected:
  void StartPeer() override {}
};

TEST_F(WindowsLauncherWithoutService, ShowsTheNoConnectionNoticeAndEndsWithinThreeSeconds) {
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(WaitForPicture(kIInfoHeader, SkinPicture("iDisconnectHeader"), {}, 20s));
  // Three seconds and some slack for a busy machine.
  EXPECT_EQ(launcher->Wait(5s), std::optional<int>(0));
}

// The service publishes another program as the current launcher.
struct OutdatedAnswer {
  const char* name;
  QRect button;
  Calls opened;
};

void PrintTo(const OutdatedAnswer& answer, std::ostream* out) { *out << answer.name; }

class OutdatedWindowsLauncher : public LauncherUnderWine, public ::testing::WithParamInterface<OutdatedAnswer> {
 protected:
  void StartPeer() override {
    publishedLauncher = BRV_SERVICE;
    LauncherUnderWine::StartPeer();
  }
};

TEST_P(OutdatedWindowsLauncher, AsksToDownloadTheNewOneAndEitherAnswerEndsIt) {
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(WaitForPicture(kIInfoHeader, SkinPicture("iLoadHeader"), {}, 20s));
  ASSERT_TRUE(WaitForPicture(kJiYes, SkinPicture("jiDownloadYes")));
  ASSERT_TRUE(WaitForPicture(kJiNo, SkinPicture("jiDownloadNo")));
  // The watchdog's first tick leaves the question to the player.
  std::this_thread::sleep_for(3500ms);
  ASSERT_FALSE(launcher->Wait(0ms).has_value()) << "ended before the answer";

  ClickAt(GetParam().button.center());
  EXPECT_EQ(launcher->Wait(10s), std::optional<int>(0));
  WaitForOpenedLinks(GetParam().opened.size(), 10s);
  EXPECT_EQ(OpenedLinks(), GetParam().opened) << "one argument: the link";
}

INSTANTIATE_TEST_SUITE_P(Answers, OutdatedWindowsLauncher,
                         ::testing::Values(OutdatedAnswer{"Yes", kJiYes, {{DeploymentValue("link.download")}}},
                                           OutdatedAnswer{"No", kJiNo, {}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The 64-bit recommendation (jlArchitectWarning) on the menu.
const QRect kJlArchitectWarning = ControlPlace("jlArchitectWarning");
// Where it lies in the menu's picture.
const QPoint kJlArchitectWarningInMenu = kJlArchitectWarning.topLeft() - kPanelAt;

// The two lists of the menu and of the options panel, with a window manager.
class WindowsLists : public LauncherUnderWineWithWindowManager {};

TEST_F(WindowsLists, TheMemoryListOffersSixEntriesOn64BitWindowsAndThreeOn32BitWindows) {
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(WaitForLoginPanel(30s));

  // With the keys, from the settings' "768 Мегабайт": Home, Down, Down and
  // Enter choose the entry they highlight, "1 Гигабайт".
  ClickAt(kJiOptionsIcon.center());
  ASSERT_TRUE(WaitForOptionsPanel());
  const int offered = WindowsIs64Bit() ? 6 : 3;
  EXPECT_EQ(DropDownBelow(kPMemoryPlaceHolder, 6), offered) << "the entries of the dropped-down memory list";
  X({"xdotool", "key", "--delay", "50", "Home", "Down", "Down", "Return"});
  ClickAt(kJiApply.center());
  EXPECT_TRUE(WaitForSetting("memalloc=2", 5s)) << Settings();
  ASSERT_TRUE(WaitForLoginPanel()) << "the options panel closes";

  // With the mouse: the last entry offered, "4 Гигабайта" or "1 Гигабайт".
  ClickAt(kJiOptionsIcon.center());
  ASSERT_TRUE(WaitForOptionsPanel());
  ASSERT_TRUE(ChooseInList(kPMemoryPlaceHolder, offered - 1)) << "the dropped-down memory list";
  ClickAt(kJiApply.center());
  EXPECT_TRUE(WaitForSetting("memalloc=" + std::to_string(offered - 1), 5s)) << "applied and saved";
}

// The whole chain of a game start: the service over the demo data, whose
// runtime's java is the Windows stand-in.
class WindowsGameStart : public WindowsLists {
 protected:
  fs::path Data() const { return serviceData.path() / "data"; }

  void StartPeer() override {
    if (!CopyDemoData(Data())) FAIL() << "no demo data (javac and jar are needed)";
    ASSERT_NO_FATAL_FAILURE(MakeWindowsRuntime(Data()));
    Serve(Data());
  }
};

TEST_F(WindowsGameStart, ThePlayerChoosesTheClientStartsTheGameAndTheLauncherHandsOverAndEnds) {
  fs::create_directories(ClientRoot() / "doduv/mods");
  std::ofstream(ClientRoot() / "doduv/mods/foreign.jar") << "not one of the client's files";
  // A memory choice of an earlier run, "4 Гигабайта": above what 32-bit
  // Windows gives the game.
  std::ofstream(ClientRoot() / "brindlevale.cfg", std::ios::binary)
      << "[brindlevale]\r\nlogin=\r\npassword=\r\nsavedata=0\r\ngroup=0\r\nmemalloc=5\r\n";
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(WaitForLoginPanel(30s));
  LogIn(kPlayer, kPassword);
  ASSERT_TRUE(WaitForMenu());
  EXPECT_TRUE(WaitForPicture(kJlArchitectWarning, SkinPicture("iMenu"), kJlArchitectWarningInMenu))
      << "no recommendation for RuDida";

  // The client list drops down below its face; "Doduv [1.7.10]" is saved at
  // once, and on 32-bit Windows the menu recommends 64-bit Windows for it.
  ASSERT_TRUE(ChooseInList(kPServerGroupPlaceHolder, 1)) << "the dropped-down client list";
  EXPECT_TRUE(WaitForSetting("group=1", 5s));
  if (WindowsIs64Bit()) {
    EXPECT_TRUE(WaitForPicture(kJlArchitectWarning, SkinPicture("iMenu"), kJlArchitectWarningInMenu))
        << "no recommendation";
  } else {
    EXPECT_TRUE(WaitUntil(
        [&] { return InkRightEdge(kJlArchitectWarning, SkinPicture("iMenu"), kJlArchitectWarningInMenu).has_value(); },
        5s))
        << "the recommendation of 64-bit Windows";
  }
  EXPECT_THAT(Lines(Settings()), ::testing::Contains("memalloc=5")) << "the choice stays as it was";

  // Start: the loading screen, the updates, the game; the window disappears.
  ClickAt(kJiStartJVM.center());
  ASSERT_TRUE(ExpectTheGameStartToHideAndHandOver(90s, 20s).has_value());

  // The runtime's Java got the deployment's Windows command, which Java would
  // start the game from, argument by argument, with the stored memory choice
  // (capped to 1 Гигабайт on 32-bit Windows) and the client's folders; the
  // hand-off file holds the session of the command line, one the service
  // issued to the player.
  const Report report = ReportOfTheGame();
  const std::vector<std::string> received = CommandOf(report);
  const auto token = std::find(received.begin(), received.end(), "--accessToken");
  ASSERT_NE(token, received.end());
  ASSERT_NE(token + 1, received.end());
  const std::string session = *(token + 1);
  const std::vector<std::string> expected =
      ExpectedGameCommand(deployment::LauncherSystem::Windows, "doduv", ClientRootForWindows(),
                          WindowsIs64Bit() ? 4096 : 1024, kPlayer, session);
  ASSERT_EQ(received.size(), expected.size()) << report.size();
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(received[i], expected[i]) << "argument " << i;
  EXPECT_EQ(Value(report, "handoff"), "found");
  // The hand-off five seconds after the game's start, within 0.3 s: from the
  // moment the system made the game's process to the hand-off file's last
  // write, as the stand-in read both (100-nanosecond steps).
  const double handOffMs =
      static_cast<double>(std::stoll(Value(report, "handoff.written")) - std::stoll(Value(report, "started"))) / 1e4;
  EXPECT_GE(handOffMs, 5000 - 300);
  EXPECT_LE(handOffMs, 5000 + 300);
  EXPECT_EQ(Value(report, "handoff.name"), DeploymentValue("handoff.file"));
  EXPECT_EQ(HandedOverSession(Value(report, "handoff.hex")), session);
  service::AccountStore store(service::DataFolder(Data()).Database(), false);
  const auto issued = store.FindSession(session);
  ASSERT_TRUE(issued.has_value());
  EXPECT_EQ(issued->account, kPlayer);
  // The login carried the adapter text that NetBIOS answers in the prefix:
  // the network's LAN adapter, not the adapters before it, which are down
  // (tests/windows/own_network.sh).
  const char* lanAdapter = std::getenv("BRV_LAN_ADAPTER");
  ASSERT_NE(lanAdapter, nullptr) << "run in tests/windows/own_network.sh";
  EXPECT_EQ(issued->machine.adapterAddress, NetbiosAdapterAddress());
  EXPECT_EQ(issued->machine.adapterAddress, lanAdapter);

  // The runtime of this Windows's architecture and the client came from the
  // service; the foreign file is gone; the fresh option files came from the
  // mirror, options.txt pointed at the project's resource pack.
  ExpectSameFiles(Data() / "files/runtime" / RuntimeArchitecture(), ClientRoot() / "runtime");
  EXPECT_EQ(ReadFileBytes((ClientRoot() / "runtime/architecture.txt").string()), RuntimeArchitecture());
  EXPECT_TRUE(fs::exists(ClientRoot() / ("cache/runtime_" + RuntimeArchitecture() + ".md5")));
  EXPECT_FALSE(fs::exists(ClientRoot() / (std::string("cache/runtime_") + (WindowsIs64Bit() ? "x86" : "x64") + ".md5")));
  ExpectSameFiles(Data() / "files/doduv", ClientRoot() / "doduv");
  EXPECT_FALSE(fs::exists(ClientRoot() / "doduv/mods/foreign.jar"));
  EXPECT_EQ(ReadFileBytes((ClientRoot() / "doduv/options.txt").string()),
            "resourcePacks:[\"brindlevale_combined.zip\"]\r\nlang:ru_RU\r\nmusic:0.5\r\n");
  EXPECT_EQ(ReadFileBytes((ClientRoot() / "doduv/optionsof.txt").string()),
            ReadFileBytes((Data() / "mirror/doduv/optionsof.txt").string()));
}

}  // namespace
}  // namespace brv::test
