// brindlevale-screenshots.exe: shows the Windows window in each of the states
// that the Linux program of the same name renders (window::TakeScreenshotTour),
// one after another, for scripts/screenshots-windows, which runs it under Wine
// and takes each picture from the X display (so that a dropped-down list, a
// window of its own, shows where it lies). The client and the memory list are
// chosen through the window's own handlers, so that the pictures show what a
// player on this Windows sees: the states that differ between 32-bit and
// 64-bit Windows (the recommendation of 64-bit Windows, the memory list)
// carry "-32-bit" in their names on 32-bit Windows.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32/element.h"
#include "win32/owner_drawn_list.h"
#include "win32/win32_window.h"
#include "window/screenshot_tour.h"

namespace {

BOOL CALLBACK AddIfVisible(HWND window, LPARAM windows) {
  if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// The visible windows of the launcher's thread.
std::vector<HWND> VisibleWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), AddIfVisible, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// Hands each picture over to whoever reads the standard output: one line
// "NAME LEFT TOP WIDTH HEIGHT" (the window's place on the screen), then it
// waits for a line on the standard input, which says that the screen has been
// read. A dropped-down list is on the screen with the window.
class Shooter : public brv::window::TourCamera {
 public:
  explicit Shooter(brv::win32::Win32Window& window) : window_(window) {}

  void Take(const std::string& name, brv::window::OwnerDrawnList*) override {
    // The window's drawing reaches the display a moment after it is made.
    for (int round = 0; round < 3; ++round) {
      window_.ProcessPendingEvents();
      for (HWND shown : VisibleWindows()) RedrawWindow(shown, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      GdiFlush();
      Sleep(100);
    }
    RECT area;
    GetWindowRect(window_.Handle(), &area);
    std::printf("%s %ld %ld %ld %ld\n", name.c_str(), area.left, area.top, area.right - area.left,
                area.bottom - area.top);
    std::fflush(stdout);
    char answer[16];
    if (!std::fgets(answer, sizeof answer, stdin)) std::_Exit(1);
  }

  void CloseDropped(brv::window::OwnerDrawnList&) override { brv::win32::OwnerDrawnList::CloseDroppedList(); }

  // The dropped-down list holds the mouse: the click goes to the window that
  // has it.
  void ChooseEntry(brv::window::OwnerDrawnList&, int entry) override {
    constexpr int kEntryHeight = 22;
    const HWND list = GetCapture();
    const LPARAM at = MAKELPARAM(10, entry * kEntryHeight + kEntryHeight / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
  }

  void PressAndLeave(brv::window::ImageButton& button) override {
    auto& element = dynamic_cast<brv::win32::Element&>(button);
    element.Press(true, false);
    element.Release(true, false);
  }

 private:
  brv::win32::Win32Window& window_;
};

}  // namespace

int wmain(int argc, wchar_t**) {
  if (argc != 1) {
    std::fwprintf(stderr, L"usage: brindlevale-screenshots (run by scripts/screenshots-windows)\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  brv::win32::Win32Window toolkit;
  // The progress line's clock stands still but where the tour moves it.
  auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
  brv::window::TfrmBrindlevaleLauncher window(toolkit, brv::window::QuietSetup(now));
  Shooter shoot(toolkit);
  brv::window::TakeScreenshotTour(window, shoot, now, brv::window::TourPictures::kThisWindows);
  std::fflush(stdout);
  std::_Exit(0);  // the window is not torn down: nothing needs it
}
