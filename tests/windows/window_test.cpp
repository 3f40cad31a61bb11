// The Win32 window's toolkit under Wine: timers that never tick early, calls
// from workers run on the window's thread while the worker waits, the
// windowless controls' clicks, the native edits' limits and mask, the
// drop-down list, the skin's pictures decoded by WIC and the single-instance
// search.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/wide_text.h"
#include "tests/support/list_key_cases.h"
#include "tests/windows/window_support.h"
#include "win32/edit.h"
#include "win32/file_dialog.h"
#include "win32/never_early.h"
#include "win32/owner_drawn_list.h"
#include "win32/progress_bar.h"
#include "win32/resources.h"
#include "win32/single_instance.h"
#include "win32/skin.h"
#include "win32/skin_fonts.h"
#include "win32/wic_decode.h"
#include "win32/win32_window.h"

namespace brv::win32 {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;
using test::SendMouse;

// The toolkit is built on the test's own thread, which thereby becomes the window's thread. Timers
// and calls from workers need that thread to handle messages, so the tests wait with PumpUntil and
// not with a plain sleep.
class Win32WindowTest : public ::testing::Test {
 protected:
  // Runs before the first fixture object is built, so COM is ready when the toolkit member is
  // constructed.
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

  window::ControlDesign Design(const char* name, window::Rect place) {
    window::ControlDesign design;
    design.name = name;
    design.place = place;
    return design;
  }

  Win32Window toolkit;
};

// The cases give the time still missing at the moment of asking: 5200 us before the due time must
// yield 6 ms, since 5 would wake too soon, and -5 ms means already 5 ms late, which yields 0 and
// not a wrapped unsigned number.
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
    // Each tick's interval counts from the moment the previous tick was
    // taken, a little before its handler reads the clock here; so the i-th
    // tick comes i intervals or more after the start, however late a busy
    // machine runs any handler.
    for (std::size_t i = 0; i < ticks.size(); ++i)
      EXPECT_GE(ticks[i] - started, static_cast<int>(i + 1) * std::chrono::milliseconds(interval))
          << interval << " ms, tick " << i;
  }
}

TEST_F(Win32WindowTest, OneShotTimerTicksOnceAndStartBeginsTheIntervalAnew) {
  int ticks = 0;
  window::Timer& timer = toolkit.AddTimer({"once", 60, true, true, [&] { ++ticks; }});
  timer.Start();
  // Uses up 40 of the 60 ms without handling messages. Had the second Start kept the old interval,
  // the tick would come about 20 ms after restarted and fail the 60 ms check.
  Sleep(40);
  const TickClock::time_point restarted = TickClock::now();
  timer.Start();
  ASSERT_TRUE(PumpUntil([&] { return ticks == 1; }));
  EXPECT_GE(TickClock::now() - restarted, 60ms);
  EXPECT_FALSE(timer.Active());
  // The condition never holds, so this simply handles messages for 200 ms, over three intervals,
  // in which a repeating timer would tick again.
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
      // If RunAndWait returned early, the worker would read value while it is still 0 and
      // workerSawResult would stay false.
      Sleep(50);  // the worker must still be waiting when this ends
      ranOn = GetCurrentThreadId();
      value = 42;
    });
    workerSawResult = value == 42;
    try {
      // An exception thrown by the call has to come out of RunAndWait on the worker, not escape
      // into the window's message loop.
      toolkit.RunAndWait([] { throw std::runtime_error("raised on the window's thread"); });
    } catch (const std::runtime_error& raised) {
      error = raised.what();
    }
    done = true;
  });
  // Messages must be handled before the join: the worker is blocked in RunAndWait until this
  // thread runs its calls, so joining first would leave both waiting for the other.
  const bool finished = PumpUntil([&] { return done.load(); });
  // Joined ahead of the assertion, because a failed ASSERT returns at once and destroying a
  // joinable std::thread ends the program. The join also makes the worker's plain variables ready
  // to read.
  worker.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(ranOn, windowThread);
  EXPECT_TRUE(workerSawResult);
  EXPECT_EQ(error, "raised on the window's thread");
}

TEST_F(Win32WindowTest, ImageButtonClicksOnALeftPressAndReleaseInsideOnly) {
  int clicks = 0, downs = 0;
  window::ImageButtonDesign design{Design("jiButton", {10, 10, 50, 30})};
  design.cursor = window::SkinCursor::Link;
  design.onClick = [&] { ++clicks; };
  design.onMouseDown = [&] { ++downs; };
  toolkit.AddImageButton(nullptr, design);
  HWND window = toolkit.Handle();
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, POINT>> events;
    int clicks;
    int downs;
  };
  // The button covers x 10 to 59 and y 10 to 39, so 20, 20 is inside and 100, 100 outside. In a
  // double-click the system sends WM_LBUTTONDBLCLK in place of the second press: it counts as a
  // mouse-down, but its release gives no second click, hence 1 and 2. The right button reports a
  // mouse-down and no click.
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

// The two areas overlap in the upper left 50 by 50 pixels, where the one added later wins. Clicks
// at 10, 10, then 70, 70, then 10, 10 with the upper one hidden go to upper, lower and lower,
// which gives 1 and 2.
TEST_F(Win32WindowTest, TopmostShownControlTakesThePress) {
  int below = 0, above = 0;
  window::ClickAreaDesign lower{Design("lower", {0, 0, 100, 100})};
  lower.onClick = [&] { ++below; };
  window::ClickAreaDesign upper{Design("upper", {0, 0, 50, 50})};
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

TEST_F(Win32WindowTest, ProgressBarShowsThePositionsShareOfTheMaximum) {
  window::ProgressBarDesign design{Design("jgpbLoad", {37, 165, 288, 24})};
  auto& bar = static_cast<ProgressBar&>(toolkit.AddProgressBar(nullptr, design));
  struct Case {
    std::int64_t maximum, position;
    int width;
  };
  const std::int64_t huge = std::int64_t{1} << 40;  // a file of a terabyte
  // The bar is 288 pixels wide: 50 of 100 gives 144 and a quarter of 2^40 gives 72, which needs
  // 64-bit arithmetic. A position past the maximum fills the bar, a negative one empties it, and a
  // maximum of 0 gives 0 instead of a division by zero.
  for (const Case& c : std::vector<Case>{{0, 10, 0}, {100, 0, 0}, {100, 50, 144}, {100, 250, 288}, {huge, huge / 4, 72},
                                         {100, -5, 0}}) {
    bar.SetMaximum(c.maximum);
    bar.SetPosition(c.position);
    EXPECT_EQ(bar.BarWidth(), c.width) << c.position << " of " << c.maximum;
  }
}

TEST_F(Win32WindowTest, LabelWithoutWordWrapFollowsItsTextAndAWrappedOneKeepsItsBox) {
  window::LabelDesign plain{Design("rlBalance", {87, 172, 64, 19})};
  plain.text = "Рубины:";
  window::LabelDesign wrapped{Design("jlInfo", {32, 77, 299, 103})};
  wrapped.wordWrap = true;
  window::ShadowLabel& balance = toolkit.AddLabel(nullptr, plain);
  window::ShadowLabel& info = toolkit.AddLabel(nullptr, wrapped);
  balance.SetText("Ваш баланс: 150 руб.");
  EXPECT_EQ(balance.Place().width, TextWidth(L"Ваш баланс: 150 руб.", FontOf(window::SkinFont::Caption)) + 1);
  // Proves that the label outgrew its designed 64 pixels, so the width checked above is not just
  // the box it started with.
  EXPECT_GT(balance.Place().width, 64);
  EXPECT_EQ(balance.Text(), "Ваш баланс: 150 руб.");
  info.SetText("Не удалось связаться с сервером проекта. Проверьте подключение к интернету.");
  EXPECT_EQ(info.Place(), (window::Rect{32, 77, 299, 103}));
}

TEST_F(Win32WindowTest, TheWholePassLineIsDrawnInTheSmallTypefaceOnOneCentredLine) {
  // The small font: the skin's typeface, plain, 11 pixels to the em.
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, FontOf(window::SkinFont::Small));
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, FontOf(window::SkinFont::Caption));
  wchar_t captionFace[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, captionFace);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 11);
  EXPECT_EQ(metrics.tmWeight, FW_NORMAL);
  EXPECT_EQ(std::wstring(face), std::wstring(captionFace));

  toolkit.SetClientSize(854, 480);
  toolkit.PlaceAt({20, 20});
  toolkit.Show();
  window::LabelDesign design{Design("jlDownloadProgress", {257, 368, 343, 15})};
  design.colour = {61, 60, 56};
  design.wordWrap = true;
  design.alignment = window::TextAlignment::Centre;
  design.font = window::SkinFont::Small;
  window::ShadowLabel& line = toolkit.AddLabel(nullptr, design);
  const std::string text = "Файлы: 120 из 400 · 35,2 из 146,6 МБ · 4,1 МБ/с · осталось 0:27";
  line.SetText(text);
  EXPECT_EQ(line.Place(), (window::Rect{257, 368, 343, 15})) << "the box stays";
  const int width = TextWidth(platform::windows::Wide(text), FontOf(window::SkinFont::Small));
  EXPECT_LE(width, 343) << "the line fits the panel";

  RedrawWindow(toolkit.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC drawn = GetDC(toolkit.Handle());
  const COLORREF background = GetPixel(drawn, 257, 368);
  // The drawn text (and its shadow): every pixel unlike the background,
  // within the box and in the rows under it.
  int left = 854, right = -1, top = 480, bottom = -1;
  for (int y = 360; y < 400; ++y)
    for (int x = 240; x < 620; ++x)
      if (GetPixel(drawn, x, y) != background) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ReleaseDC(toolkit.Handle(), drawn);
  ASSERT_LE(left, right) << "no text drawn";
  EXPECT_GE(top, 368);
  EXPECT_LE(bottom, 368 + 15) << "one line, inside its box";
  EXPECT_NEAR(right - left, width, 4);
  EXPECT_NEAR(left - 257, (343 - width) / 2, 3) << "centred";
}

TEST_F(Win32WindowTest, EditsKeepTheirLimitMaskAndIgnoreEnter) {
  window::Panel& panel = toolkit.AddPanel(Design("jpLogin", {0, 0, 363, 359}));
  int changes = 0;
  window::EditDesign user{Design("jeUser", {101, 48, 200, 29})};
  user.maxLength = 12;
  user.onChange = [&] { ++changes; };
  window::EditDesign password{Design("jePassword", {101, 113, 200, 29})};
  password.maxLength = 50;
  password.mask = "\u2022";
  auto& name = static_cast<Edit&>(toolkit.AddEdit(&panel, user));
  auto& secret = static_cast<Edit&>(toolkit.AddEdit(&panel, password));

  // Thirteen letters and a carriage return are sent as typed characters. Twelve letters fit, and
  // the refused ones must not call onChange, so changes ends at 12.
  for (const wchar_t typed : std::wstring(L"абвгдежзийклм\r"))
    SendMessageW(name.Handle(), WM_CHAR, typed, 1);
  EXPECT_EQ(name.Text(), "абвгдежзийкл");  // the thirteenth letter and Enter had no effect
  EXPECT_EQ(changes, 12);
  // The native edit's limit holds for typing but not for text set by the program, so Edit itself
  // has to cut these 17 characters to 12.
  name.SetText("a-name-of-fifteen");
  EXPECT_EQ(name.Text(), "a-name-of-fi");
  EXPECT_EQ(changes, 13);  // the window's own change counts too

  secret.SetText(std::string(60, 'p'));
  EXPECT_EQ(secret.Text(), std::string(50, 'p'));
  // The edit reports its mask as a character code, here that of the bullet U+2022; 0 means that
  // the text is shown as it is.
  EXPECT_EQ(SendMessageW(secret.Handle(), EM_GETPASSWORDCHAR, 0, 0), 0x2022);
  EXPECT_EQ(SendMessageW(name.Handle(), EM_GETPASSWORDCHAR, 0, 0), 0);
}

// Holds Shift down for this thread's keys while it lives.
class ShiftHeld {
 public:
  ShiftHeld() { SetShift(0x80); }
  ~ShiftHeld() { SetShift(0); }

 private:
  static void SetShift(BYTE state) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = state;
    SetKeyboardState(keys);
  }
};

// The keyboard focus of the edits: given to one, moved by Tab and Shift+Tab
// between the panel's two (marking the text of the one it reaches), given back when the window is active again after
// another one was, and never left in a hidden panel.
TEST_F(Win32WindowTest, EditsTakeTheFocusTabBetweenThemAndGetItBackWhenTheWindowIsActiveAgain) {
  toolkit.SetClientSize(854, 480);
  toolkit.Show();
  window::Panel& panel = toolkit.AddPanel(Design("jpLogin", {247, 84, 363, 359}));
  auto& name = static_cast<Edit&>(toolkit.AddEdit(&panel, window::EditDesign{Design("jeUser", {101, 48, 200, 29})}));
  auto& secret =
      static_cast<Edit&>(toolkit.AddEdit(&panel, window::EditDesign{Design("jePassword", {101, 113, 200, 29})}));
  const auto tab = [] { SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1); };

  name.Focus();
  EXPECT_EQ(GetFocus(), name.Handle());
  tab();
  EXPECT_EQ(GetFocus(), secret.Handle());
  name.SetText("abc");
  tab();
  EXPECT_EQ(GetFocus(), name.Handle()) << "the first again after the last";
  DWORD from = 1, to = 0;
  SendMessageW(name.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 3u) << "the whole text marked, as Tab does in a dialog";
  {
    ShiftHeld shift;
    tab();
    EXPECT_EQ(GetFocus(), secret.Handle());
    tab();
    EXPECT_EQ(GetFocus(), name.Handle());
  }
  tab();
  ASSERT_EQ(GetFocus(), secret.Handle());

  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(other);
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_NE(GetFocus(), secret.Handle());
  SetActiveWindow(toolkit.Handle());
  EXPECT_EQ(GetFocus(), secret.Handle()) << "back where it was";
  DestroyWindow(other);

  toolkit.TakeKeyboardFocus();
  EXPECT_EQ(GetFocus(), toolkit.Handle());
  name.Focus();
  panel.Hide();
  EXPECT_EQ(GetFocus(), toolkit.Handle()) << "the keys go to no hidden edit";
}

TEST_F(Win32WindowTest, DroppedListChoosesTheClickedEntryAndCloses) {
  toolkit.SetClientSize(854, 480);
  toolkit.PlaceAt({20, 20});
  toolkit.Show();
  std::vector<int> chosen;
  window::ListDesign design{Design("cbServerGroup", {56, 290, 213, 28})};
  design.entries = {"RuDida [1.5.2]", "Doduv [1.7.10]", "Doreda [1.7.10]"};
  // Each entry filled with a colour that tells its state.
  design.drawEntry = [](window::EntryCanvas& canvas, const window::Rect& box, const std::string&, window::EntryState state) {
    canvas.Fill(box, state.selected ? window::Colour{84, 147, 188} : window::Colour{10, 200, 30});
  };
  design.onChange = [&](int index) { chosen.push_back(index); };
  auto& list = static_cast<OwnerDrawnList&>(toolkit.AddList(nullptr, design));
  EXPECT_EQ(list.SelectedIndex(), -1);
  // With three entries 7 is out of range, and the selection stays at -1, none.
  list.Select(7);
  EXPECT_EQ(list.SelectedIndex(), -1);

  // The point is in the window's client coordinates, just below the list's box: 290 + 28 = 318.
  list.DropDown({56, 318});
  ASSERT_TRUE(list.DroppedDown());
  HWND popup = FindWindowExW(toolkit.Handle(), nullptr, L"BrindlevaleDropDown", nullptr);
  ASSERT_NE(popup, nullptr);
  RECT placed;
  GetWindowRect(popup, &placed);
  POINT expected{56, 318};
  ClientToScreen(toolkit.Handle(), &expected);
  EXPECT_EQ(placed.left, expected.x);
  EXPECT_EQ(placed.top, expected.y);
  EXPECT_EQ(placed.right - placed.left, 213);
  EXPECT_EQ(placed.bottom - placed.top, 3 * 22 + 2);  // the entries and the border
  // Paints the popup at once, so that the pixel read below is one that drawEntry has filled.
  UpdateWindow(popup);
  HDC drawn = GetDC(popup);
  // Entries are 22 pixels high, so y = 33 lies in the middle of the second one; its colour is the
  // one drawEntry uses for an unselected entry.
  EXPECT_EQ(GetPixel(drawn, 100, 22 + 11), RGB(10, 200, 30));  // none selected yet: none highlighted
  ReleaseDC(popup, drawn);

  SendMouse(popup, WM_MOUSEMOVE, 30, 22 + 5);
  // y = 27 falls in the second entry, index 1. The release makes the choice, closes the list and
  // calls onChange once.
  SendMouse(popup, WM_LBUTTONUP, 30, 22 + 5);
  EXPECT_FALSE(list.DroppedDown());
  EXPECT_EQ(chosen, std::vector<int>{1});
  EXPECT_EQ(list.SelectedIndex(), 1);

  list.DropDown({56, 318});
  // The handle found at the first drop is used again here and below, so the list has to keep the
  // same popup window after closing.
  SendMouse(popup, WM_LBUTTONDOWN, -40, -40);  // a press outside closes without a choice
  EXPECT_FALSE(list.DroppedDown());
  EXPECT_EQ(chosen, std::vector<int>{1});

  list.DropDown({56, 318});  // the keys: from the chosen entry one down, Enter
  SendMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(chosen, (std::vector<int>{1, 2}));
  list.DropDown({56, 318});
  // The highlight moves up from entry 2, but Escape drops it: onChange is not called and chosen
  // stays as it was.
  SendMessageW(popup, WM_KEYDOWN, VK_UP, 0);
  SendMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(list.DroppedDown());
  EXPECT_EQ(chosen, (std::vector<int>{1, 2}));
}

// A step of a list key case (list_key_cases.h) on the dropped-down entries.
void PlayListStep(HWND popup, const std::string& step) {
  constexpr int kEntryHeight = 22;
  if (const std::size_t blank = step.find(' '); blank != std::string::npos) {
    const int y = std::stoi(step.substr(blank + 1)) * kEntryHeight + kEntryHeight / 2;
    SendMouse(popup, WM_MOUSEMOVE, 60, y);
    if (step.rfind("click", 0) == 0) {
      SendMouse(popup, WM_LBUTTONDOWN, 60, y);
      SendMouse(popup, WM_LBUTTONUP, 60, y);
    }
    return;
  }
  static const std::map<std::string, WPARAM> kKeys = {
      {"Up", VK_UP},     {"Down", VK_DOWN},   {"Home", VK_HOME}, {"End", VK_END},     {"PageUp", VK_PRIOR},
      {"PageDown", VK_NEXT}, {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Left", VK_LEFT}, {"Right", VK_RIGHT},
      {"Tab", VK_TAB},   {"Space", VK_SPACE}, {"A", 'A'}};
  ASSERT_EQ(kKeys.count(step), 1u) << step;
  SendMessageW(popup, WM_KEYDOWN, kKeys.at(step), 1);
  if (step == "A") SendMessageW(popup, WM_CHAR, L'a', 1);
}

// Whatever keys and pointer moves led there, the entry the dropped-down list
// highlights is the one it chooses.
TEST_F(Win32WindowTest, DroppedListChoosesTheEntryItHighlightsAfterAnyKeysAndPointerMoves) {
  toolkit.SetClientSize(854, 480);
  toolkit.PlaceAt({20, 20});
  toolkit.Show();
  constexpr COLORREF kHighlight = RGB(84, 147, 188);
  std::vector<int> chosen;
  window::ListDesign design{Design("cbMemory", {56, 228, 213, 28})};
  design.drawEntry = [](window::EntryCanvas& canvas, const window::Rect& box, const std::string&,
                        window::EntryState state) {
    canvas.Fill(box, state.selected ? window::Colour{84, 147, 188} : window::Colour{10, 200, 30});
  };
  design.onChange = [&](int index) { chosen.push_back(index); };
  for (const int entries : {6, 3}) {
    auto& list = static_cast<OwnerDrawnList&>(toolkit.AddList(nullptr, design));
    for (int i = 0; i < entries; ++i) list.AddEntry("entry " + std::to_string(i));
    const int before = entries == 6 ? 1 : 0;
    for (const test::ListKeyCase& c : test::kListKeyCases) {
      const int expected = entries == 6 ? c.chosenOfSix : c.chosenOfThree;
      SCOPED_TRACE(::testing::Message() << entries << " entries: " << ::testing::PrintToString(c.steps));
      chosen.clear();
      list.Select(before);
      list.DropDown({56, 256});
      ASSERT_TRUE(list.DroppedDown());
      HWND popup = nullptr;  // the shown one: each list has its own
      while ((popup = FindWindowExW(toolkit.Handle(), popup, L"BrindlevaleDropDown", nullptr)) && !IsWindowVisible(popup)) {
      }
      ASSERT_NE(popup, nullptr);
      for (const std::string& step : c.steps) {
        if (step == "Enter" && expected >= 0) {
          UpdateWindow(popup);
          HDC drawn = GetDC(popup);
          for (int i = 0; i < entries; ++i)
            EXPECT_EQ(GetPixel(drawn, 150, i * 22 + 11) == kHighlight, i == expected) << "entry " << i << " before Enter";
          ReleaseDC(popup, drawn);
        }
        PlayListStep(popup, step);
      }
      EXPECT_FALSE(list.DroppedDown());
      EXPECT_EQ(chosen, expected >= 0 ? std::vector<int>{expected} : std::vector<int>{});
      EXPECT_EQ(list.SelectedIndex(), expected >= 0 ? expected : before);
    }
  }
}

// The search runs inside the test's own process and finds the toolkit's window. It answers true in
// both states, but restores the minimised window and leaves the hidden one alone, so a second
// start must not read true as "now visible".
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

TEST_F(Win32WindowTest, MessageBoxIsOwnedByTheWindowWithTheCaptionTheInformationIconAndOneOk) {
  toolkit.SetClientSize(854, 480);
  toolkit.Show();
  const std::wstring title = L"Лаунчер игрового проекта brindlevale.ru";
  std::atomic<HWND> box{nullptr};
  HWND owner = nullptr;
  HICON icon = nullptr;
  std::vector<std::wstring> buttons;
  // ShowMessage does not return until its box is closed, so another thread has to find the box,
  // read it and press OK. It looks 200 times at 50 ms, about ten seconds, and gives up if none
  // appears.
  std::thread closer([&] {
    for (int i = 0; i < 200 && !box; ++i) {
      // #32770 is the system's window class for dialogs, message boxes included; the title tells
      // this box from others.
      box = FindWindowW(L"#32770", title.c_str());
      if (!box) Sleep(50);
    }
    if (!box) return;
    owner = GetWindow(box, GW_OWNER);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t kind[32] = {}, text[64] = {};
      GetClassNameW(child, kind, 32);
      GetWindowTextW(child, text, 64);
      if (std::wstring(kind) == L"Button") buttons.push_back(text);
      // The low style bits of a static control hold its type as a number, so they are masked and
      // compared as a whole, not tested as single flags.
      if (std::wstring(kind) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  toolkit.ShowMessage(platform::windows::Narrow(title), "Невозможно создать папку:\nC:\\нет");
  // The closer fills owner, icon and buttons, which are not atomic, so they are read after the
  // join.
  closer.join();
  ASSERT_NE(box.load(), nullptr) << "no message box came up";
  EXPECT_EQ(owner, toolkit.Handle());
  EXPECT_EQ(buttons.size(), 1u);
  // Handles can be compared because the system's stock icons are shared: loading one again gives
  // the same handle.
  EXPECT_EQ(icon, LoadIconW(nullptr, IDI_INFORMATION));
}

TEST(ProgramResources, CarryTheSkinTheCursorsTheIconTheSoundAndTheVersionRecord) {
  // This test does not use the fixture, so it initialises COM itself; a repeat on the same thread
  // in the same mode does no harm.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const SharedBitmap canvas = SkinPicture("iCanvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->Width(), 854);
  EXPECT_EQ(canvas->Height(), 480);
  EXPECT_EQ(SkinFrames("jilWait").size(), 3u);
  EXPECT_EQ(SkinPicture("noSuchPicture"), nullptr);
  for (const auto& [cursor, system] : std::vector<std::pair<window::SkinCursor, LPCWSTR>>{
           {window::SkinCursor::Drag, IDC_ARROW}, {window::SkinCursor::Text, IDC_IBEAM}, {window::SkinCursor::Link, IDC_HAND}}) {
    HCURSOR loaded = LoadSkinCursor(cursor);
    EXPECT_NE(loaded, nullptr);
    // Comparing with the system's cursor catches a fallback that would also return a valid handle.
    EXPECT_NE(loaded, LoadCursorW(nullptr, system)) << "the skin's own cursor " << static_cast<int>(cursor);
  }
  EXPECT_NE(ProgramIcon(true), nullptr);
  EXPECT_TRUE(ResourceBytes(L"CLICK", L"WAVE").has_value());

  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  // The size is 0 when the program carries no version record, which leaves the vector empty and
  // stops the test on the next line.
  std::vector<char> record(GetFileVersionInfoSizeW(program, nullptr));
  ASSERT_FALSE(record.empty());
  ASSERT_TRUE(GetFileVersionInfoW(program, 0, static_cast<DWORD>(record.size()), record.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
  // Each DWORD packs two parts of the version, the first in the high word: 13 and 0 here, 4 and 63
  // below, so 13.0.4.63.
  EXPECT_EQ(fixed->dwFileVersionMS, (13u << 16) | 0u);
  EXPECT_EQ(fixed->dwFileVersionLS, (4u << 16) | 63u);
  for (const auto& [key, value] : std::vector<std::pair<const wchar_t*, std::wstring>>{
           {L"FileDescription", L"Game launcher"}, {L"InternalName", L"brindlevale"},
           {L"OriginalFilename", L"brindlevale.exe"}}) {
    wchar_t* text = nullptr;
    // The strings lie under a block named by language and code page in hexadecimal, 0419 and 04E3
    // (1251). The returned pointers point into record, which has to outlive their use.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041904E3\\") + key;
    ASSERT_TRUE(VerQueryValueW(record.data(), path.c_str(), reinterpret_cast<void**>(&text), &size)) << key;
    EXPECT_EQ(std::wstring(text), value);
  }
  WORD* language = nullptr;
  ASSERT_TRUE(VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&language), &size));
  EXPECT_EQ(language[0], 0x0419);  // Russian
}

TEST(FileDialogFilter, PairsBecomeTheSystemsNulSeparatedList) {
  const FileDialog dialog(nullptr, "Выберите файл", "Файлы скинов 64х32 (*.png)|*.png|Все|*.*");
  // The length is given because a wide string built from a pointer alone would end at the first
  // NUL. It counts 26 + 1, 5 + 1, 3 + 1 and 3 characters and the two closing NULs: 42.
  EXPECT_EQ(dialog.SystemFilter(), std::wstring(L"Файлы скинов 64х32 (*.png)\0*.png\0Все\0*.*\0\0", 42));
}

// A file that cannot be opened gives an empty vector and no error, so the caller checks for that
// before decoding.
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
  // Bytes that are no picture must give a null pointer, not an exception.
  const std::vector<std::uint8_t> garbage(500, 0x5A);
  EXPECT_EQ(DecodePicture(garbage), nullptr);
}

}  // namespace
}  // namespace brv::win32
