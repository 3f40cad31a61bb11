// The real launcher under a real window manager (openbox on Xvfb): the window
// appears where it was placed and knows where it is, start after start, so
// that a list drops down under its field and a drag moves the window by as
// much as the pointer moved.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/launcher_on_xvfb.h"

namespace brv::test {
namespace {

using namespace std::chrono_literals;

class LauncherUnderOpenbox : public LauncherOnXvfb {
 protected:
  void SetUp() override {
    LauncherOnXvfb::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(StartWindowManager(windowManager));
  }

  // Drags the window from a point of its background by (dx, dy), the button
  // held throughout, as a hand would.
  void Drag(QPoint from, int dx, int dy) const {
    const QPoint start = windowAt + from;
    X({"xdotool", "mousemove", std::to_string(start.x()), std::to_string(start.y()), "mousedown", "1"});
    for (int step = 1; step <= 5; ++step)
      X({"xdotool", "mousemove", std::to_string(start.x() + dx * step / 5), std::to_string(start.y() + dy * step / 5)});
    X({"xdotool", "mouseup", "1", "mousemove", "0", "0"});
  }

  std::unique_ptr<BackgroundProcess> windowManager;
};

TEST_F(LauncherUnderOpenbox, EveryStartPlacesTheWindowSoThatListsAndDragsFollowIt) {
  constexpr int kStarts = 4;
  const QPoint centred((1280 - 854) / 2, (1024 - 480) / 2);
  for (int start = 1; start <= kStarts; ++start) {
    SCOPED_TRACE(::testing::Message() << "start " << start);
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    EXPECT_EQ(windowAt, centred);
    ASSERT_TRUE(WaitForLoginPanel());

    // The memory list of the options panel drops down right under its field.
    ClickAt(kJiOptionsIcon.center());
    ClickAt(kPMemoryPlaceHolder.center());
    const std::optional<QRect> list = ChooseInDroppedList(1);
    ASSERT_TRUE(list) << "the dropped-down memory list";
    const QPoint field = windowAt + kPanelAt + QPoint(56, 228 + 28);  // cbMemory's closed part, its lower left
    EXPECT_LE(std::abs(list->left() - field.x()), 3) << list->left() << " against " << field.x();
    EXPECT_LE(std::abs(list->top() - field.y()), 3) << list->top() << " against " << field.y();

    // A drag of 50 x 30 from the background moves the window by 50 x 30.
    const QPoint before = Geometry(windowId).topLeft();
    Drag(QPoint(150, 150), 50, 30);
    QPoint after;
    EXPECT_TRUE(WaitUntil(
        [&] {
          after = Geometry(windowId).topLeft();
          return after == before + QPoint(50, 30);
        },
        5s))
        << "moved by " << (after - before).x() << " x " << (after - before).y();

    launcher->Stop(SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return LauncherWindows().empty(); }, 10s));
  }
}

}  // namespace
}  // namespace brv::test
