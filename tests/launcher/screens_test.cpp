// Kept under Qt: the pictures and places Qt draws for each screen of the information panel.
// The information panel as Qt draws it: the header picture of each state,
// the panel and busy indicator where the state puts them, and the bar's
// drawn width. Which controls each state shows is tested over the fake
// toolkit (tests/window/screens_test.cpp).
#include "launcher/frame_animation.h"
#include "launcher/picture.h"
#include "launcher/progress_bar.h"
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
    // The five pictures get the reds 10, 50, 90, 130 and 170. Images are compared by their pixels,
    // so a wrong header cannot pass for the right one.
    int shade = 10;
    for (const char* name : {"iBadLoginHeader", "iBanHeader", "iInitErrorHeader", "iLoadHeader", "iDisconnectHeader"}) {
      QImage marked(333, 41, QImage::Format_RGB32);
      marked.fill(QColor(shade, 0, 0));
      shade += 40;
      Find<Picture>(name)->SetImage(marked);
    }
  }
};

TEST_F(ScreensTest, EachStateDrawsItsHeaderPictureWithThePanelAndTheBusyIndicatorInPlace) {
  for (const ScreenState& row : kStates) {
    SCOPED_TRACE(row.state);
    Widget("jpInfo")->move(0, 0);
    window().ShowScreen(static_cast<LauncherScreen>(row.state));
    EXPECT_EQ(Widget("jpInfo")->pos(), QPoint(247, 127));
    EXPECT_EQ(Find<Picture>("iInfoHeader")->Image(), Find<Picture>(row.header)->Image());
    EXPECT_EQ(Widget("jbaWaitDownload")->y(), row.animationTop);
  }
  EXPECT_EQ(ends, 0);
}

TEST_F(ScreensTest, LoadingEmptiesTheDrawnBarEachTime) {
  window().ShowLoginPanel();
  auto* bar = Find<ProgressBar>("jgpbLoad");
  window().ShowScreen(ScreenLoading);
  window().IdHTTPDownloadFileWorkBegin(1000);
  window().IdHTTPDownloadFileWork(600);
  EXPECT_GT(bar->BarWidth(), 0);
  window().ShowScreen(ScreenLoading);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(bar->BarWidth(), 0);
}

}  // namespace
}  // namespace brv::test
