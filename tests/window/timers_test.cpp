// The start-up sequence, the version watchdog, the identity check and the
// hand-off timer.
#include <filesystem>

#include "codec/crypt.h"
#include "codec/md5.h"
#include "tests/window/window_fixture.h"

namespace brv::test {
namespace {

// Timers are fired by hand, so a tick happens exactly where a test asks for it and no test waits
// for real intervals.
class TimersTest : public FakeWindowTest {};

TEST_F(TimersTest, ACurrentLauncherShowsTheLoginPanelTheIconsAndStartsTheWatchdog) {
  ServeScripts();
  MakeWindow();
  // With false, Show leaves the start-up tick to the test, so the state before it can be checked.
  Show(false);
  EXPECT_FALSE(Shown("jpLogin")) << "nothing before the start-up timer's tick";
  EXPECT_FALSE(Get<FakeAnimation>("jbaWait").Visible());
  Timer("tAnimation").Fire();
  EXPECT_FALSE(Timer("tAnimation").Active()) << "the start-up runs once";
  EXPECT_TRUE(Shown("jpLogin"));
  EXPECT_EQ(Get<FakePanel>("jpLogin").Place().top, 84);
  for (const char* name : {"jiSiteIcon", "jiVKIcon", "jiScreenshotsIcon", "jiOptionsIcon", "jbaWait"})
    EXPECT_TRUE(Shown(name)) << name;
  EXPECT_FALSE(Shown("jpInfo"));
  EXPECT_TRUE(Timer("tBalance").Active());
  EXPECT_EQ(window().Identity().fingerprint, codec::Md5Hex(codec::Md5OfText("WD-WCC4E123456WDC WD10EZEX")));
  Timer("tBalance").Fire();
  // A second tick shows that the watchdog keeps running and accepts the same program again.
  Timer("tBalance").Fire();
  EXPECT_EQ(ends, 0) << "the watchdog lets a current launcher run on";
}

TEST_F(TimersTest, TheStartUpsOutcomesAndWhatTheWatchdogDoesWithThem) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* shown;
    bool endsAtTheFirstTick;
  };
  // Each arrange function overrides part of the healthy setup made at the top of the loop, so it
  // has to run after that and before MakeWindow.
  const Case cases[] = {
      {"outdated", [&] { versionDigest = std::string(32, 'A'); ServeScripts(); }, "jiDownloadYes", false},
      {"no connection", [&] { server.SetHandler([](const RecordedRequest&) { return FaultReply::Close(); }); },
       "jiInfoClose", true},
      {"incomplete identity", [&] { machine = std::make_unique<FakeMachine>(" \tX "); }, "jiInfoClose", true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    versionDigest.clear();
    machine = std::make_unique<FakeMachine>();
    ServeScripts();
    test.arrange();
    ends = 0;
    // The server is shared by all rows, so only a comparison with this count can tell that a row
    // made no request.
    const std::size_t requests = server.RequestCount();
    MakeWindow();
    Show(true);
    EXPECT_TRUE(Shown(test.shown));
    EXPECT_FALSE(Shown("jpLogin"));
    EXPECT_FALSE(Shown("jiOptionsIcon"));
    EXPECT_TRUE(Timer("tBalance").Active()) << "in every outcome";
    if (std::string(test.what) == "incomplete identity") {
      EXPECT_EQ(server.RequestCount(), requests) << "no version request";
    }
    // With the outdated question still open the first tick must not end the launcher, since the
    // user has yet to answer; the other two outcomes end there.
    Timer("tBalance").Fire();
    EXPECT_EQ(ends, test.endsAtTheFirstTick ? 1 : 0);
  }
}

TEST_F(TimersTest, TheWatchdogEndsALauncherWhoseProgramFileChanged) {
  programPath = home.Write("brindlevale", "version one");
  StartUp();
  Timer("tBalance").Fire();
  // The first tick sees the file unchanged, so the end after the next one comes from the rewritten
  // file.
  EXPECT_EQ(ends, 0);
  home.Write("brindlevale", "version two");
  Timer("tBalance").Fire();
  EXPECT_EQ(ends, 1);
}

TEST_F(TimersTest, AChangedIdentityEndsTheLauncherAtTheIdentityCheck) {
  StartUp();
  // Replaced only after StartUp has read the identity, so the check compares the old disk with the
  // new one.
  machine->ReplaceDiskSerial("WD-OTHERDISK");
  window().StartIconsTimer();
  ASSERT_TRUE(Timer("tIcons").Active());
  Timer("tIcons").Fire();
  EXPECT_EQ(ends, 1);
}

TEST_F(TimersTest, TheHandOffIsTriedAgainAtEachTickUntilItIsWrittenThenTheLauncherEnds) {
  StartUp();
  window().EnableHandOffTimer();
  ASSERT_TRUE(Timer("ttPC").Active());
  Timer("ttPC").Fire();  // no cache folder: reported, the timer runs on
  EXPECT_EQ(kit().messages.size(), 1u);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(Timer("ttPC").Active());
  // Removes the cause of the failure above, so the next tick of the same timer succeeds without
  // being enabled again.
  std::filesystem::create_directories(home.path() / ".brindlevale/cache");
  Timer("ttPC").Fire();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(std::filesystem::exists(home.path() / ".brindlevale/cache" / codec::DecodeText(deployment.handOffFileName)));
}

// The window is hidden and the player is in the game: a hand-off that keeps
// failing is reported once, in the launcher's own words (the system's error
// text is English), while every tick tries it again.
TEST_F(TimersTest, AHandOffThatKeepsFailingIsReportedOnceInTheLaunchersWords) {
  StartUp();
  window().EnableHandOffTimer();
  for (int tick = 0; tick < 3; ++tick) Timer("ttPC").Fire();  // no cache folder
  ASSERT_EQ(kit().messages.size(), 1u);
  EXPECT_EQ(kit().messages[0].first, window().Caption());
  EXPECT_EQ(kit().messages[0].second, window::TfrmBrindlevaleLauncher::kUnexpectedErrorMessage);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(Timer("ttPC").Active());
  std::filesystem::create_directories(home.path() / ".brindlevale/cache");
  Timer("ttPC").Fire();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(kit().messages.size(), 1u);
}

TEST_F(TimersTest, ASettingsFileThatCannotBeMadeEndsTheProgramAtTheFirstShowingWithoutStartUp) {
  // A folder already bears the settings file's name, so no file can be created there.
  std::filesystem::create_directories(home.path() / ".brindlevale/brindlevale.cfg");
  MakeWindow();
  Show(false);
  ASSERT_EQ(kit().messages.size(), 1u);
  EXPECT_EQ(kit().messages[0].second, "Невозможно создать файл настроек!");
  EXPECT_EQ(ends, 1);
  // The start-up timer was never started, so no version request can follow the message.
  EXPECT_FALSE(Timer("tAnimation").Active());
}

}  // namespace
}  // namespace brv::test
