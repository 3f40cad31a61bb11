// The Win32 window's toolkit under Wine: timers that never tick early, calls
// from workers run on the window's thread while the worker waits, the
// windowless controls' clicks, the native edits' limits and mask, the
// drop-down list, the skin's pictures decoded by WIC and the single-instance
// search.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/windows/window_support.h"
#include "win32/edit.h"
#include "win32/file_dialog.h"
#include "win32/never_early.h"
#include "win32/owner_drawn_list.h"
#include "win32/single_instance.h"
#include "win32/wic_decode.h"
#include "win32/win32_window.h"

namespace brv::win32 {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;
using test::SendMouse;

class Win32WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

  window::ControlSpec Spec(const char* name, window::Rect place) {
    window::ControlSpec spec;
    spec.name = name;
    spec.place = place;
    return spec;
  }

  Win32Window toolkit;
};

TEST(NeverEarlyRule, WaitsForTheRestRoundedUp) {
  const TickClock::time_point due = TickClock::time_point(10s);
  struct Case {
    TickClock::duration before;
    unsigned remaining;
  };
  for (const Case& c : std::vector<Case>{{0ns, 0}, {-5ms, 0}, {400us, 1}, {5ms, 5}, {5200us, 6}, {3000ms, 3000}}) {
    EXPECT_EQ(RemainingMs(due, due - c.before), c.remaining) << c.before.count() << " ns before";
  }
}

TEST_F(Win32WindowTest, TimersNeverTickBeforeTheirInterval) {
  for (const int interval : {15, 100, 250}) {
    std::vector<TickClock::time_point> ticks;
    window::Timer& timer = toolkit.AddTimer({"t", interval, false, true, [&] { ticks.push_back(TickClock::now()); }});
    const TickClock::time_point started = TickClock::now();
    timer.Start();
    ASSERT_TRUE(PumpUntil([&] { return ticks.size() >= 3; })) << interval << " ms";
    timer.Stop();
    EXPECT_GE(ticks[0] - started, std::chrono::milliseconds(interval)) << interval << " ms, first tick";
    for (std::size_t i = 1; i < ticks.size(); ++i)
      EXPECT_GE(ticks[i] - ticks[i - 1], std::chrono::milliseconds(interval)) << interval << " ms, tick " << i;
  }
}

TEST_F(Win32WindowTest, OneShotTimerTicksOnceAndStartBeginsTheIntervalAnew) {
  int ticks = 0;
  window::Timer& timer = toolkit.AddTimer({"once", 60, true, true, [&] { ++ticks; }});
  timer.Start();
  Sleep(40);
  const TickClock::time_point restarted = TickClock::now();
  timer.Start();
  ASSERT_TRUE(PumpUntil([&] { return ticks == 1; }));
  EXPECT_GE(TickClock::now() - restarted, 60ms);
  EXPECT_FALSE(timer.Active());
  PumpUntil([] { return false; }, 200ms);
  EXPECT_EQ(ticks, 1);
}

TEST_F(Win32WindowTest, WorkerCallsRunOnTheWindowThreadWhileTheWorkerWaits) {
  const DWORD windowThread = GetCurrentThreadId();
  std::atomic<bool> done{false};
  DWORD ranOn = 0;
  bool workerSawResult = false;
  std::string error;
  EXPECT_TRUE(toolkit.OnWindowThread());
  std::thread worker([&] {
    EXPECT_FALSE(toolkit.OnWindowThread());
    int value = 0;
    toolkit.RunAndWait([&] {
      Sleep(50);  // the worker must still be waiting when this ends
      ranOn = GetCurrentThreadId();
      value = 42;
    });
    workerSawResult = value == 42;
    try {
      toolkit.RunAndWait([] { throw std::runtime_error("raised on the window's thread"); });
    } catch (const std::runtime_error& raised) {
      error = raised.what();
    }
    done = true;
  });
  const bool finished = PumpUntil([&] { return done.load(); });
  worker.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(ranOn, windowThread);
  EXPECT_TRUE(workerSawResult);
  EXPECT_EQ(error, "raised on the window's thread");
}

TEST_F(Win32WindowTest, ImageButtonClicksOnALeftPressAndReleaseInsideOnly) {
  int clicks = 0, downs = 0;
  window::ImageButtonSpec spec{Spec("jiButton", {10, 10, 50, 30})};
  spec.cursor = window::SkinCursor::Link;
  spec.onClick = [&] { ++clicks; };
  spec.onMouseDown = [&] { ++downs; };
  toolkit.AddImageButton(nullptr, spec);
  HWND window = toolkit.Handle();
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, POINT>> events;
    int clicks;
    int downs;
  };
  const std::vector<Case> cases = {
      {"a click", {{WM_LBUTTONDOWN, {20, 20}}, {WM_LBUTTONUP, {20, 20}}}, 1, 1},
      {"a double-click", {{WM_LBUTTONDOWN, {20, 20}}, {WM_LBUTTONUP, {20, 20}}, {WM_LBUTTONDBLCLK, {20, 20}},
                          {WM_LBUTTONUP, {20, 20}}}, 1, 2},
      {"released outside", {{WM_LBUTTONDOWN, {20, 20}}, {WM_LBUTTONUP, {100, 100}}}, 0, 1},
      {"the right button", {{WM_RBUTTONDOWN, {20, 20}}, {WM_RBUTTONUP, {20, 20}}}, 0, 1},
      {"pressed outside", {{WM_LBUTTONDOWN, {100, 100}}, {WM_LBUTTONUP, {20, 20}}}, 0, 0},
  };
  for (const Case& c : cases) {
    clicks = downs = 0;
    for (const auto& [message, at] : c.events) SendMouse(window, message, at.x, at.y);
    EXPECT_EQ(clicks, c.clicks) << c.what;
    EXPECT_EQ(downs, c.downs) << c.what;
  }
}

TEST_F(Win32WindowTest, TopmostShownControlTakesThePress) {
  int below = 0, above = 0;
  window::ClickAreaSpec lower{Spec("lower", {0, 0, 100, 100})};
  lower.onClick = [&] { ++below; };
  window::ClickAreaSpec upper{Spec("upper", {0, 0, 50, 50})};
  upper.onClick = [&] { ++above; };
  toolkit.AddClickArea(nullptr, lower);
  window::ClickArea& top = toolkit.AddClickArea(nullptr, upper);
  HWND window = toolkit.Handle();
  auto click = [&](int x, int y) {
    SendMouse(window, WM_LBUTTONDOWN, x, y);
    SendMouse(window, WM_LBUTTONUP, x, y);
  };
  click(10, 10);
  click(70, 70);
  top.Hide();
  click(10, 10);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 2);
}

TEST_F(Win32WindowTest, EditsKeepTheirLimitMaskAndIgnoreEnter) {
  window::Panel& panel = toolkit.AddPanel(Spec("jpLogin", {0, 0, 363, 359}));
  int changes = 0;
  window::EditSpec user{Spec("jeUser", {101, 48, 200, 29})};
  user.maxLength = 12;
  user.onChange = [&] { ++changes; };
  window::EditSpec password{Spec("jePassword", {101, 113, 200, 29})};
  password.maxLength = 50;
  password.mask = "\u2022";
  auto& name = static_cast<Edit&>(toolkit.AddEdit(&panel, user));
  auto& secret = static_cast<Edit&>(toolkit.AddEdit(&panel, password));

  for (const wchar_t typed : std::wstring(L"абвгдежзийклм\r"))
    SendMessageW(name.Handle(), WM_CHAR, typed, 1);
  EXPECT_EQ(name.Text(), "абвгдежзийкл");  // the thirteenth letter and Enter had no effect
  EXPECT_EQ(changes, 12);
  name.SetText("a-name-of-fifteen");
  EXPECT_EQ(name.Text(), "a-name-of-fi");
  EXPECT_EQ(changes, 13);  // the window's own change counts too

  secret.SetText(std::string(60, 'p'));
  EXPECT_EQ(secret.Text(), std::string(50, 'p'));
  EXPECT_EQ(SendMessageW(secret.Handle(), EM_GETPASSWORDCHAR, 0, 0), 0x2022);
  EXPECT_EQ(SendMessageW(name.Handle(), EM_GETPASSWORDCHAR, 0, 0), 0);
}

TEST_F(Win32WindowTest, DroppedListChoosesTheClickedEntryAndCloses) {
  toolkit.SetClientSize(854, 480);
  toolkit.PlaceAt({20, 20});
  toolkit.Show();
  std::vector<int> chosen;
  window::ListSpec spec{Spec("cbServerGroup", {56, 290, 213, 28})};
  spec.entries = {"RuDida [1.5.2]", "Doduv [1.7.10]", "Doreda [1.7.10]"};
  spec.drawEntry = [](window::EntryCanvas&, const window::Rect&, const std::string&, window::EntryState) {};
  spec.onChange = [&](int index) { chosen.push_back(index); };
  auto& list = static_cast<OwnerDrawnList&>(toolkit.AddList(nullptr, spec));
  EXPECT_EQ(list.SelectedIndex(), -1);
  list.Select(7);
  EXPECT_EQ(list.SelectedIndex(), -1);

  list.DropDown({56, 318});
  ASSERT_TRUE(list.DroppedDown());
  HWND popup = FindWindowW(L"BrindlevaleDropDown", nullptr);
  ASSERT_NE(popup, nullptr);
  RECT placed;
  GetWindowRect(popup, &placed);
  POINT expected{56, 318};
  ClientToScreen(toolkit.Handle(), &expected);
  EXPECT_EQ(placed.left, expected.x);
  EXPECT_EQ(placed.top, expected.y);
  EXPECT_EQ(placed.right - placed.left, 213);
  EXPECT_EQ(placed.bottom - placed.top, 3 * 22 + 2);  // the entries and the border

  SendMouse(popup, WM_MOUSEMOVE, 30, 22 + 5);
  SendMouse(popup, WM_LBUTTONUP, 30, 22 + 5);
  EXPECT_FALSE(list.DroppedDown());
  EXPECT_EQ(chosen, std::vector<int>{1});
  EXPECT_EQ(list.SelectedIndex(), 1);

  list.DropDown({56, 318});
  SendMouse(popup, WM_LBUTTONDOWN, -40, -40);  // a press outside closes without a choice
  EXPECT_FALSE(list.DroppedDown());
  EXPECT_EQ(chosen, std::vector<int>{1});
}

TEST_F(Win32WindowTest, SecondStartBringsAMinimisedLauncherForwardAndLeavesAHiddenOneHidden) {
  toolkit.SetClientSize(854, 480);
  toolkit.Show();
  toolkit.Minimise();
  ASSERT_TRUE(IsIconic(toolkit.Handle()));
  EXPECT_TRUE(AnotherLauncherRuns());
  EXPECT_FALSE(IsIconic(toolkit.Handle()));
  EXPECT_FALSE(toolkit.Hidden());

  toolkit.Hide();
  EXPECT_TRUE(AnotherLauncherRuns());
  EXPECT_TRUE(toolkit.Hidden());
}

TEST(FileDialogFilter, PairsBecomeTheSystemsNulSeparatedList) {
  const FileDialog dialog(nullptr, "Выберите файл", "Файлы скинов 64х32 (*.png)|*.png|Все|*.*");
  EXPECT_EQ(dialog.SystemFilter(), std::wstring(L"Файлы скинов 64х32 (*.png)\0*.png\0Все\0*.*\0\0", 42));
}

std::vector<std::uint8_t> SkinFile(const std::string& name) {
  std::ifstream in(std::string(BRV_SOURCE_DIR) + "/assets/skin/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WicPictures, SkinPicturesDecodeAtTheirSize) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  struct Case {
    const char* file;
    int width, height;
  };
  for (const Case& c : std::vector<Case>{{"iCanvas.jpg", 854, 480}, {"jilWait_0.bmp", 83, 28},
                                         {"scbPasswordSave.bmp", 22, 23}}) {
    const std::vector<std::uint8_t> bytes = SkinFile(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    const SharedBitmap picture = DecodePicture(bytes);
    ASSERT_NE(picture, nullptr) << c.file;
    EXPECT_EQ(picture->Width(), c.width) << c.file;
    EXPECT_EQ(picture->Height(), c.height) << c.file;
  }
  const std::vector<std::uint8_t> garbage(500, 0x5A);
  EXPECT_EQ(DecodePicture(garbage), nullptr);
}

}  // namespace
}  // namespace brv::win32
