// brindlevale-screenshots.exe: shows the Windows window in each of the states
// that the Linux program of the same name renders, one after another, for
// scripts/screenshots-windows, which runs it under Wine and takes each picture
// from the X display (so that a dropped-down list, a window of its own, shows
// where it lies). The client and the memory list are chosen through the
// window's own handlers, so that the pictures show what a player on this
// Windows sees: the states that differ between 32-bit and 64-bit Windows
// (the recommendation of 64-bit Windows, the memory list) carry "-32-bit" in
// their names on 32-bit Windows.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/word_size.h"
#include "win32/element.h"
#include "win32/owner_drawn_list.h"
#include "win32/win32_window.h"
#include "window/screenshot_pass.h"
#include "window/window.h"

namespace {

using brv::window::TfrmBrindlevaleLauncher;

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

// Shows each state and hands the picture over to whoever reads the standard
// output: one line "NAME LEFT TOP WIDTH HEIGHT" (the window's place on the
// screen), then it waits for a line on the standard input, which says that
// the screen has been read.
class Shooter {
 public:
  explicit Shooter(brv::win32::Win32Window& window) : window_(window) {}

  void Save(const wchar_t* name) {
    // The window's drawing reaches the display a moment after it is made.
    for (int round = 0; round < 3; ++round) {
      window_.ProcessPendingEvents();
      for (HWND shown : VisibleWindows()) RedrawWindow(shown, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      GdiFlush();
      Sleep(100);
    }
    RECT area;
    GetWindowRect(window_.Handle(), &area);
    std::printf("%ls %ld %ld %ld %ld\n", name, area.left, area.top, area.right - area.left, area.bottom - area.top);
    std::fflush(stdout);
    char answer[16];
    if (!std::fgets(answer, sizeof answer, stdin)) std::_Exit(1);
  }

 private:
  brv::win32::Win32Window& window_;
};

// Chooses entry of the dropped-down list as a click on it does: the list
// holds the mouse while it is dropped down.
void ClickEntry(int entry) {
  constexpr int kEntryHeight = 22;
  const HWND list = GetCapture();
  const LPARAM at = MAKELPARAM(10, entry * kEntryHeight + kEntryHeight / 2);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(list, WM_LBUTTONUP, 0, at);
}

void HidePanels(TfrmBrindlevaleLauncher& window) {
  for (brv::window::Panel* panel : {window.jpLogin, window.jpMenu, window.jpInfo, window.jpStartOptions}) panel->Hide();
}

}  // namespace

int wmain(int argc, wchar_t**) {
  if (argc != 1) {
    std::fwprintf(stderr, L"usage: brindlevale-screenshots (run by scripts/screenshots-windows)\n");
    return 2;
  }
  const std::wstring wordSize = brv::platform::Is64BitWindows() ? L"" : L"-32-bit";
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  brv::win32::Win32Window toolkit;
  brv::window::WindowSetup setup;
  setup.endProgram = [] {};
  setup.openLink = [](const std::string&, const std::string&) {};
  setup.playSound = [](std::string_view) {};
  // The progress line's clock stands still but where the pictures move it.
  auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
  setup.clock = [&now] { return now; };
  TfrmBrindlevaleLauncher window(toolkit, std::move(setup));
  window.Show();
  window.tAnimation->Stop();  // no service here
  Shooter shoot(toolkit);

  shoot.Save(L"01-start");

  // The login panel takes the keyboard as it appears: into the password when
  // the name is known, else into the name.
  window.jeUser->SetText("Игрок");
  window.jePassword->SetText("пароль");
  window.ShowLoginPanel();
  window.scbPasswordSave->Show();
  shoot.Save(L"02-login");
  window.scbPasswordSave->Hide();
  window.jeUser->SetText("");
  window.jePassword->SetText("");
  window.ShowLoginPanel();
  shoot.Save(L"03-login-empty");

  HidePanels(window);
  shoot.Save(L"04-waiting");

  window.ShowBalanceAndMenu("Ваш баланс: 150 руб.");
  shoot.Save(L"05-menu");
  // "Doreda [1.7.10]", chosen in the client list: on 32-bit Windows the menu
  // recommends 64-bit Windows.
  window.cbServerGroup->DropDown(window.DropPlaceOf(*window.cbServerGroup, *window.jpMenu));
  ClickEntry(2);
  shoot.Save((L"06-menu-doreda" + wordSize).c_str());
  window.cbServerGroup->DropDown(window.DropPlaceOf(*window.cbServerGroup, *window.jpMenu));
  shoot.Save(L"07-menu-client-list");
  brv::win32::OwnerDrawnList::CloseDroppedList();

  // The options icon fills the memory list with what this Windows offers.
  auto& optionsIcon = dynamic_cast<brv::win32::Element&>(*window.jiOptionsIcon);
  optionsIcon.Press(true, false);
  optionsIcon.Release(true, false);  // away from the icon: no click
  shoot.Save(L"08-options");
  window.cbMemory->DropDown(window.DropPlaceOf(*window.cbMemory, *window.jpStartOptions));
  shoot.Save((L"09-options-memory-list" + wordSize).c_str());
  brv::win32::OwnerDrawnList::CloseDroppedList();

  const wchar_t* const stateNames[] = {L"bad-login", L"banned", L"no-connection", L"init-error", L"loading", L"outdated"};
  for (int state = 1; state <= 6; ++state) {
    window.ShowScreen(static_cast<brv::LauncherScreen>(state));
    shoot.Save((L"1" + std::to_wstring(state - 1) + L"-screen-" + stateNames[state - 1]).c_str());
  }

  window.ShowScreen(brv::ScreenLoading);
  window.DownloadFileName().Set("minecraft.jar");
  window.IdHTTPDownloadFileWorkBegin(1000);
  window.IdHTTPDownloadFileWork(420);
  shoot.Save(L"16-loading-file");
  window.DownloadFileName().Set("config\\forge.cfg");
  window.IdHTTPDownloadFileWork(870);
  shoot.Save(L"17-loading-settings");
  window.ShowScreen(brv::ScreenLoading);
  brv::window::ReportScreenshotPass(window, now);
  shoot.Save(L"18-loading-pass");
  std::fflush(stdout);
  std::_Exit(0);  // the window is not torn down: nothing needs it
}
