// brindlevale-screenshots.exe: shows the Windows window in each state of
// window::TakeScreenshotTour, as the Linux program of the same name does, one
// after another, for scripts/screenshots-windows, which runs it under Wine and
// takes each picture from the X display (so that a dropped-down list, a
// window of its own, shows where it lies).
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/owner_drawn_list.h"
#include "win32/win32_window.h"
#include "window/screenshot_tour.h"

namespace {

// Shows each state and hands the picture over to whoever reads the standard
// output: one line "NAME LEFT TOP WIDTH HEIGHT" (the window's place on the
// screen), then it waits for a line on the standard input, which says that
// the screen has been read. A dropped-down list shows on the screen where it
// lies, so it needs nothing of its own.
class Shooter : public brv::window::TourCamera {
 public:
  explicit Shooter(brv::win32::Win32Window& window) : window_(window) {}

  void Take(const std::string& name, brv::window::OwnerDrawnList*) override {
    // The window's drawing reaches the display a moment after it is made.
    for (int round = 0; round < 3; ++round) {
      window_.ProcessPendingEvents();
      // Every window of the launcher's thread: the main one and a dropped-down list.
      EnumThreadWindows(GetCurrentThreadId(), [](HWND shown, LPARAM) -> BOOL {
        if (IsWindowVisible(shown)) RedrawWindow(shown, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return TRUE;
      }, 0);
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

 private:
  brv::win32::Win32Window& window_;
};

}  // namespace

int wmain(int argc, wchar_t**) {
  if (argc != 1) {
    std::fwprintf(stderr, L"usage: brindlevale-screenshots (run by scripts/screenshots-windows)\n");
    return 2;
  }
  SetEnvironmentVariableW(L"ProgramFiles(x86)", nullptr);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  brv::win32::Win32Window toolkit;
  // The progress line's clock stands still but where the tour moves it.
  auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
  brv::window::TfrmBrindlevaleLauncher window(toolkit, brv::window::QuietSetup(now));
  Shooter shoot(toolkit);
  brv::window::TakeScreenshotTour(window, shoot, now);
  std::fflush(stdout);
  std::_Exit(0);  // the window is not torn down: nothing needs it
}
