// The real launcher program on a display of its own (Xvfb) against the
// reference service: the start-up, a second start bringing the window
// forward, the login panel and its answers, the ban, the lost service and the
// outdated launcher.
#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/e2e/launcher_on_xvfb.h"
#include "tests/support/test_deployment.h"

namespace brv::test {
namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::vector<std::string>>;

// The deployment's value of key (a link: plain ASCII).
std::string DeploymentValue(const char* key) { return DefaultDeploymentFile().Value(key); }

TEST_F(LauncherOnXvfb, FromAFirstStartThroughBadLoginAnswersToTheMenuWithTheBalance) {
  const auto startedAt = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(StartLauncher());

  // Class, size and place.
  EXPECT_THAT(X({"xprop", "-id", windowId, "WM_CLASS"}).out,
              ::testing::HasSubstr("\"TfrmBrindlevaleLauncher\", \"TfrmBrindlevaleLauncher\""));
  EXPECT_EQ(Geometry(windowId), QRect((1280 - 854) / 2, (1024 - 480) / 2, 854, 480));

  // The start-up sequence ends with the login panel; the first showing has
  // made the settings file with its defaults.
  ASSERT_TRUE(WaitForLoginPanel());
  EXPECT_THAT(Lines(Settings()), ::testing::ElementsAre("[brindlevale]", "login=", "password=", "savedata=0",
                                                        "group=0", "memalloc=1"));

  // Another window laid exactly over the launcher's; with no window manager
  // the later mapped one lies on top.
  const QRect launcherArea = Geometry(windowId);
  BackgroundProcess cover({"xclock", "-bw", "0", "-geometry",
                           "854x480+" + std::to_string(launcherArea.x()) + "+" + std::to_string(launcherArea.y())},
                          logs.path().string(), {{"DISPLAY", display}});
  std::string coverId;
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::istringstream found(X({"xdotool", "search", "--onlyvisible", "--class", "XClock"}).out);
        return std::getline(found, coverId) && !coverId.empty();
      },
      10s))
      << cover.Errors();
  EXPECT_EQ(Geometry(coverId), launcherArea);
  PlayTheLoginRound(coverId, [&] { cover.Stop(SIGTERM); }, startedAt, 5s);
}

TEST_F(LauncherOnXvfb, ABannedPlayerSeesTheBanAndTheCloseButtonEndsTheLauncher) {
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(WaitForLoginPanel());
  LogIn(kBanned, kPassword);
  ASSERT_TRUE(WaitForPicture(kIInfoHeader, SkinPicture("iBanHeader")));
  ASSERT_TRUE(WaitForPicture(kJiInfoClose, SkinPicture("jiInfoClose")));
  ClickAt(kJiInfoClose.center());
  EXPECT_EQ(launcher->Wait(5s), std::optional<int>(0));
}

class LauncherWithoutService : public LauncherOnXvfb {
 protected:
  void StartPeer() override {}
};

TEST_F(LauncherWithoutService, ShowsTheNoConnectionNoticeAndEndsWithinThreeSeconds) {
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(WaitForPicture(kIInfoHeader, SkinPicture("iDisconnectHeader")));
  // Three seconds and some slack for a busy machine.
  EXPECT_EQ(launcher->Wait(4s), std::optional<int>(0));
}

// The service publishes another program as the current launcher.
struct OutdatedAnswer {
  const char* name;
  QRect button;
  Calls opened;
};

void PrintTo(const OutdatedAnswer& answer, std::ostream* out) { *out << answer.name; }

class OutdatedLauncher : public LauncherOnXvfb, public ::testing::WithParamInterface<OutdatedAnswer> {
 protected:
  void StartPeer() override {
    publishedLauncher = BRV_SERVICE;
    LauncherOnXvfb::StartPeer();
  }
};

TEST_P(OutdatedLauncher, AsksToDownloadTheNewOneAndEitherAnswerEndsIt) {
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(WaitForPicture(kIInfoHeader, SkinPicture("iLoadHeader")));
  ASSERT_TRUE(WaitForPicture(kJiYes, SkinPicture("jiDownloadYes")));
  ASSERT_TRUE(WaitForPicture(kJiNo, SkinPicture("jiDownloadNo")));
  // The watchdog's first tick leaves the question to the player.
  std::this_thread::sleep_for(3500ms);
  ASSERT_FALSE(launcher->Wait(0ms).has_value()) << "ended before the answer";

  ClickAt(GetParam().button.center());
  EXPECT_EQ(launcher->Wait(5s), std::optional<int>(0));
  WaitForOpenedLinks(GetParam().opened.size(), 5s);
  EXPECT_EQ(OpenedLinks(), GetParam().opened) << "one argument: the link";
}

INSTANTIATE_TEST_SUITE_P(Answers, OutdatedLauncher,
                         ::testing::Values(OutdatedAnswer{"Yes", kJiYes, {{DeploymentValue("link.download")}}},
                                           OutdatedAnswer{"No", kJiNo, {}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace brv::test
