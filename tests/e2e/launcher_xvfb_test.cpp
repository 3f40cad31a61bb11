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
  const auto stack = [this] { return StackTopFirst(X({"xwininfo", "-root", "-children"}).out); };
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
  const unsigned long launcherWindow = std::stoul(windowId), coverWindow = std::stoul(coverId);
  ASSERT_TRUE(WaitUntil([&] { return Above(stack(), coverWindow, launcherWindow); }, 5s))
      << "the covering window on top before the second start";

  // A second start ends at once, with code 0, brings the running launcher
  // forward and leaves one window.
  ExpectASecondStartToEndAtOnce();
  EXPECT_TRUE(WaitUntil([&] { return Above(stack(), launcherWindow, coverWindow); }, 5s))
      << "the launcher's window above the covering one";
  EXPECT_EQ(LauncherWindows().size(), 1u);
  cover.Stop(SIGTERM);
  ASSERT_TRUE(WaitForLoginPanel()) << "the window shows whole";

  FillEdit(kJeUser, kPlayer);
  FillEdit(kJePassword, "wrong-password");
  EXPECT_TRUE(WaitForSetting("login=player", 5s)) << "each keystroke is saved";
  const std::optional<QImage> typedName = WindowImage(kJeUser);
  ASSERT_TRUE(typedName.has_value());

  // A wrong password asks; either answer brings the login panel back with
  // the typed name, and only yes opens the deployment's page.
  const struct {
    const char* answer;
    QRect button;
    Calls opened;
  } kAnswers[] = {{"НЕТ", kJiNo, {}}, {"ДА", kJiYes, {{DeploymentValue("link.bad_login")}}}};
  for (const auto& answer : kAnswers) {
    SCOPED_TRACE(answer.answer);
    ClickAt(kJiConnect.center());
    ASSERT_TRUE(WaitForPicture(kIInfoHeader, SkinPicture("iBadLoginHeader")));
    ASSERT_TRUE(WaitForPicture(kJiNo, SkinPicture("jiBadLoginNo")));
    ClickAt(answer.button.center());
    ASSERT_TRUE(WaitForLoginPanel());
    EXPECT_TRUE(WaitForPicture(kJeUser, *typedName)) << "the typed name stays";
    WaitForOpenedLinks(answer.opened.size(), 5s);
    EXPECT_EQ(OpenedLinks(), answer.opened) << "one argument: the link";
  }

  // The right password shows the menu with the player's balance.
  FillEdit(kJePassword, kPassword);
  ClickAt(kJiConnect.center());
  ASSERT_TRUE(WaitForMenu());
  const int balanceEnds = kRlBalanceLine.x() + CaptionTextWidth(QStringLiteral("Ваш баланс: 150 руб."));
  std::optional<int> inkEnds;
  EXPECT_TRUE(WaitUntil(
      [&] {
        inkEnds = InkRightEdge(kRlBalanceLine, SkinPicture("iMenu"), {87, 172});
        return inkEnds && std::abs(*inkEnds - balanceEnds) <= 4;
      },
      5s))
      << "the balance line ends at " << inkEnds.value_or(-1) << ", not near " << balanceEnds;

  // The watchdog lets a current launcher run on; the close button ends it.
  std::this_thread::sleep_until(startedAt + 3500ms);
  EXPECT_FALSE(launcher->Wait(0ms).has_value()) << "still running";
  ClickAt(kJiCloseTop.center());
  EXPECT_EQ(launcher->Wait(5s), std::optional<int>(0));
  EXPECT_TRUE(LauncherWindows().empty());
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
