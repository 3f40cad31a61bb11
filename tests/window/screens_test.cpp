// The screen switch of the information panel: which controls each of the six
// states shows and hides, its header and notice, the busy indicator's place.
#include <set>
#include <thread>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "tests/support/screen_states.h"
#include "tests/window/window_fixture.h"

namespace brv::test {
namespace {

// Stops short of the start-up timer's tick, so no login panel or version answer interferes and
// each test chooses the screen itself.
class ScreenSwitchTest : public FakeWindowTest {
 protected:
  void SetUp() override {
    FakeWindowTest::SetUp();
    MakeWindow();
    Show(false);
  }
  // Looks at each control's own visibility and returns a set, so the comparison does not depend on
  // the order of the names and a failure lists them.
  std::set<std::string> ShownInfoControls() {
    std::set<std::string> shown;
    for (const char* name : kInfoControls)
      if (Get<window::Control>(name).Visible()) shown.insert(name);
    return shown;
  }
};

TEST_F(ScreenSwitchTest, EachStateShowsExactlyItsControlsHeaderAndNotice) {
  for (const ScreenState& row : kStates) {
    SCOPED_TRACE(row.state);
    // Everything the switch must hide is shown first, and the panel is moved away below; otherwise
    // the checks could pass on what the row before left behind.
    for (const char* panel : {"jpLogin", "jpMenu", "jpStartOptions"}) Get<FakePanel>(panel).Show();
    Get<FakePanel>("jpInfo").Move(0, 0);
    // The operations of earlier rows would otherwise add to this row's repaint and event counts.
    kit().operations.clear();
    window().ShowScreen(static_cast<LauncherScreen>(row.state));

    std::set<std::string> expected = row.shown;
    // The header and the notice belong to every state, so the table leaves them out.
    expected.insert({"iInfoHeader", "jlInfo"});
    EXPECT_EQ(ShownInfoControls(), expected);
    EXPECT_TRUE(Shown("jpInfo"));
    EXPECT_EQ(Get<FakePanel>("jpInfo").Place(), (window::Rect{247, 127, 363, 263}));
    for (const char* panel : {"jpLogin", "jpMenu", "jpStartOptions"}) EXPECT_FALSE(Shown(panel)) << panel;
    EXPECT_EQ(Get<FakePicture>("iInfoHeader").art, row.header);
    // States count from 1 and the notices from 0, so state 6 takes notices[5]. The stored text is
    // decoded first and then turned from CP1251 into UTF-8 for the label.
    EXPECT_EQ(Get<FakeLabel>("jlInfo").Text(),
              codec::Cp1251ToUtf8(codec::DecodeText(deployment.notices[static_cast<std::size_t>(row.state - 1)])));
    EXPECT_EQ(Get<FakeAnimation>("jbaWaitDownload").Place().top, row.animationTop);
    // Seen at once even when the caller goes on with long work; the
    // outdated question handles the pending events twice.
    EXPECT_EQ(kit().OperationCount("repaint"), 1);
    EXPECT_EQ(kit().OperationCount("events"), row.state == 6 ? 2 : 1);
    EXPECT_EQ(window().OutdatedQuestionShown(), row.state == 6);
  }
  EXPECT_EQ(ends, 0);
}

TEST_F(ScreenSwitchTest, LoadingEmptiesTheBarEachTimeHidesTheIconsForGoodAndStartsTheProgressFrame) {
  window().ShowLoginPanel();
  auto& bar = Get<FakeProgressBar>("jgpbLoad");
  window().ShowScreen(ScreenLoading);
  EXPECT_TRUE(Timer("tProgressFrame").Active());
  window().IdHTTPDownloadFileWorkBegin(1000);
  window().IdHTTPDownloadFileWork(600, "minecraft.jar");
  window().ShowScreen(ScreenNoConnection);
  window().ShowScreen(ScreenLoading);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(Get<FakeLabel>("jlDownloadFileName").Text(), "minecraft.jar") << "the label keeps its last text";
  for (const char* icon : {"jiSiteIcon", "jiVKIcon", "jiScreenshotsIcon", "jiOptionsIcon"})
    EXPECT_FALSE(Shown(icon)) << icon;
  window().ShowScreen(ScreenBadLogin);
  EXPECT_FALSE(Shown("jiSiteIcon"));
  EXPECT_FALSE(Shown("jgpbLoad"));
  EXPECT_FALSE(Shown("sLoad"));
  EXPECT_FALSE(Shown("jlDownloadFileName"));
  EXPECT_TRUE(Shown("jiBadLoginYes"));
}

TEST_F(ScreenSwitchTest, OnlyTheOutdatedStateSetsTheQuestionFlagAndNothingClearsIt) {
  for (int state : {1, 2, 3, 4, 5}) {
    window().ShowScreen(static_cast<LauncherScreen>(state));
    EXPECT_FALSE(window().OutdatedQuestionShown()) << state;
  }
  window().ShowScreen(ScreenOutdated);
  EXPECT_TRUE(window().OutdatedQuestionShown());
  window().ShowScreen(ScreenBadLogin);
  EXPECT_TRUE(window().OutdatedQuestionShown()) << "never cleared";
}

TEST_F(ScreenSwitchTest, TheFileNameLineStartsWithTheCheckNoticeAndKeepsItsLastText) {
  window().ShowScreen(ScreenLoading);
  EXPECT_EQ(Get<FakeLabel>("jlDownloadFileName").Text(), std::string("Проверка обновлений..."));
  window().DownloadFileName().Set("minecraft.jar");
  window().IdHTTPDownloadFileWork(1);
  window().ShowScreen(ScreenNoConnection);
  window().ShowScreen(ScreenLoading);
  EXPECT_EQ(Get<FakeLabel>("jlDownloadFileName").Text(), std::string("minecraft.jar"));
}

TEST_F(ScreenSwitchTest, ANoticeThatDoesNotDecipherReportsThePacketErrorAndEnds) {
  deployment.notices[2] = "{12-x}";
  window().ShowScreen(ScreenNoConnection);
  ASSERT_EQ(kit().messages.size(), 1u);
  EXPECT_EQ(kit().messages[0].second, "Ошибка формирования пакета!");
  EXPECT_EQ(ends, 1);
}

TEST_F(ScreenSwitchTest, NumbersOutsideTheSixEndTheProgramAfterHidingThePanels) {
  // 0 and 7 lie directly beside the valid range of 1 to 6, and -1 covers a negative number.
  for (int state : {0, 7, -1}) {
    // Each round starts with the login panel shown and the information panel hidden, so the number
    // must hide the first without bringing up the second.
    Get<FakePanel>("jpInfo").Hide();
    Get<FakePanel>("jpLogin").Show();
    // The count grows over the three rounds, so each is compared with its own start.
    const int before = ends;
    window().ShowScreen(static_cast<LauncherScreen>(state));
    EXPECT_EQ(ends, before + 1) << state;
    EXPECT_FALSE(Shown("jpInfo")) << state;
    EXPECT_FALSE(Shown("jpLogin")) << state;
  }
}

TEST_F(ScreenSwitchTest, AWorkerWaitsUntilTheWindowsThreadHasSwitched) {
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    window().ShowScreen(ScreenBanned);
    returned = true;
  });
  // Sleeping does not run the window's pending work, so the worker has time to make its call but
  // cannot get through it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(returned.load()) << "nothing runs on the window before its thread does";
  EXPECT_FALSE(Shown("jiInfoClose"));
  // Waiting here carries out the switch on this thread and releases the worker, so the join after
  // it can finish.
  ASSERT_TRUE(WaitUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_TRUE(Shown("jiInfoClose"));
}

}  // namespace
}  // namespace brv::test
