// The screen switch of the information panel.
#include <QTimer>
#include <map>
#include <set>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "launcher/frame_animation.h"
#include "launcher/picture.h"
#include "launcher/progress_bar.h"
#include "launcher/shadow_label.h"
#include "tests/launcher/window_fixture.h"
#include "tests/support/screen_states.h"

namespace brv::test {
namespace {

using namespace launcher;

class ScreensTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Each header picture told apart from the others, whatever the skin holds.
    MakeWindow();
    Show(false);
    int shade = 10;
    for (const char* name : {"iBadLoginHeader", "iBanHeader", "iInitErrorHeader", "iLoadHeader", "iDisconnectHeader"}) {
      QImage marked(333, 41, QImage::Format_RGB32);
      marked.fill(QColor(shade, 0, 0));
      shade += 40;
      Find<Picture>(name)->SetImage(marked);
    }
  }

  std::set<std::string> ShownInfoControls() {
    std::set<std::string> shown;
    for (const char* name : kInfoControls)
      if (Shown(name)) shown.insert(name);
    return shown;
  }

  std::string Notice(int state) const {
    return codec::Cp1251ToUtf8(codec::DecodeText(deployment.notices[static_cast<std::size_t>(state - 1)]));
  }
};

TEST_F(ScreensTest, EachStateShowsExactlyItsControls) {
  for (const ScreenState& row : kStates) {
    SCOPED_TRACE(row.state);
    // Start from the busiest window: every panel up.
    for (const char* panel : {"jpLogin", "jpMenu", "jpStartOptions"}) Widget(panel)->show();
    Widget("jpInfo")->move(0, 0);
    window().ShowScreen(static_cast<LauncherScreen>(row.state));

    std::set<std::string> expected = row.shown;
    expected.insert({"iInfoHeader", "jlInfo"});
    EXPECT_EQ(ShownInfoControls(), expected);
    EXPECT_TRUE(Shown("jpInfo"));
    EXPECT_EQ(Widget("jpInfo")->pos(), QPoint(247, 127));
    for (const char* panel : {"jpLogin", "jpMenu", "jpStartOptions"}) EXPECT_FALSE(Shown(panel)) << panel;
    EXPECT_EQ(Find<Picture>("iInfoHeader")->Image(), Find<Picture>(row.header)->Image());
    EXPECT_EQ(Find<ShadowLabel>("jlInfo")->Text(), Notice(row.state));
    EXPECT_EQ(Widget("jbaWaitDownload")->y(), row.animationTop);
  }
  EXPECT_EQ(ends, 0);
}

TEST_F(ScreensTest, OnlyTheOutdatedStateSetsTheQuestionFlag) {
  for (int state : {1, 2, 3, 4, 5}) {
    window().ShowScreen(static_cast<LauncherScreen>(state));
    EXPECT_FALSE(window().OutdatedQuestionShown()) << state;
  }
  window().ShowScreen(ScreenOutdated);
  EXPECT_TRUE(window().OutdatedQuestionShown());
  window().ShowScreen(ScreenBadLogin);
  EXPECT_TRUE(window().OutdatedQuestionShown()) << "never cleared";
}

TEST_F(ScreensTest, LoadingEmptiesTheBarEachTimeAndHidesTheIconsForGood) {
  window().ShowLoginPanel();
  auto* bar = Find<ProgressBar>("jgpbLoad");
  window().ShowScreen(ScreenLoading);
  window().IdHTTPDownloadFileWorkBegin(1000);
  window().IdHTTPDownloadFileWork(600);
  EXPECT_GT(bar->BarWidth(), 0);
  window().ShowScreen(ScreenLoading);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(bar->BarWidth(), 0);
  for (const char* icon : {"jiSiteIcon", "jiVKIcon", "jiScreenshotsIcon", "jiOptionsIcon"})
    EXPECT_FALSE(Shown(icon)) << icon;

  window().ShowScreen(ScreenBadLogin);
  EXPECT_FALSE(Shown("jgpbLoad"));
  EXPECT_FALSE(Shown("sLoad"));
  EXPECT_FALSE(Shown("jlDownloadFileName"));
  EXPECT_TRUE(Shown("jiBadLoginYes"));
  EXPECT_FALSE(Shown("jiSiteIcon"));
}

TEST_F(ScreensTest, TheFileNameLineKeepsItsLastText) {
  window().ShowScreen(ScreenLoading);
  EXPECT_EQ(Find<ShadowLabel>("jlDownloadFileName")->Text(), std::string("Проверка обновлений..."));
  window().DownloadFileName().Set("minecraft.jar");
  window().IdHTTPDownloadFileWork(1);
  window().ShowScreen(ScreenNoConnection);
  window().ShowScreen(ScreenLoading);
  EXPECT_EQ(Find<ShadowLabel>("jlDownloadFileName")->Text(), std::string("minecraft.jar"));
}

TEST_F(ScreensTest, NumbersOutsideTheSixEndTheProgram) {
  for (int state : {0, 7, -1}) {
    Widget("jpInfo")->hide();
    Widget("jpLogin")->show();
    const int before = ends;
    window().ShowScreen(static_cast<LauncherScreen>(state));
    EXPECT_EQ(ends, before + 1) << state;
    EXPECT_FALSE(Shown("jpInfo")) << state;
    EXPECT_FALSE(Shown("jpLogin")) << state << ": the panels are hidden before the check";
  }
}

TEST_F(ScreensTest, ANoticeThatDoesNotDecipherReportsThePacketErrorAndEnds) {
  deployment.notices[2] = "{12-x}";
  MessageAnswerer answerer;
  window().ShowScreen(ScreenNoConnection);
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Ошибка формирования пакета!"));
  EXPECT_EQ(ends, 1);
}

TEST_F(ScreensTest, WorkersSwitchScreensThroughTheWindowsThread) {
  std::thread worker([&] { window().ShowScreen(ScreenBanned); });
  ASSERT_TRUE(WaitUntil([&] { return Shown("jiInfoClose"); }, std::chrono::seconds(5)));
  worker.join();
  EXPECT_TRUE(Shown("jpInfo"));
}

}  // namespace
}  // namespace brv::test
