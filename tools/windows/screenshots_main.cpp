// brindlevale-screenshots.exe: shows the Windows window in each of the states
// that the Linux program of the same name renders, one after another, for
// scripts/screenshots-windows, which runs it under Wine and takes each picture
// from the X display (so that a dropped-down list, a window of its own, shows
// where it lies).
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32/owner_drawn_list.h"
#include "win32/win32_window.h"
#include "window/screenshot_pass.h"
#include "window/window.h"

namespace {

using brv::window::TfrmBrindlevaleLauncher;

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
    std::printf("%ls %ld %ld %ld %ld\n", name, area.left, area.top, area.right - area.left, area.bottom - area.top);
    std::fflush(stdout);
    char answer[16];
    if (!std::fgets(answer, sizeof answer, stdin)) std::_Exit(1);
  }

 private:
  brv::win32::Win32Window& window_;
};

void HidePanels(TfrmBrindlevaleLauncher& window) {
  for (brv::window::Panel* panel : {window.jpLogin, window.jpMenu, window.jpInfo, window.jpStartOptions}) panel->Hide();
}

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

  window.ShowLoginPanel();
  window.jeUser->SetText("Игрок");
  window.jePassword->SetText("пароль");
  window.scbPasswordSave->Show();
  shoot.Save(L"02-login");
  window.scbPasswordSave->Hide();
  window.jeUser->SetText("");
  window.jePassword->SetText("");
  shoot.Save(L"03-login-empty");

  HidePanels(window);
  shoot.Save(L"04-waiting");

  window.ShowBalanceAndMenu("Ваш баланс: 150 руб.");
  shoot.Save(L"05-menu");
  window.cbServerGroup->Select(2);
  window.pServerGroupPlaceHolder->SetCaption(" Doreda [1.7.10]");
  window.jlArchitectWarning->Show();
  shoot.Save(L"06-menu-64-bit-warning");
  window.jlArchitectWarning->Hide();
  window.cbServerGroup->DropDown(window.DropPlaceOf(*window.cbServerGroup, *window.jpMenu));
  shoot.Save(L"07-menu-client-list");
  brv::win32::OwnerDrawnList::CloseDroppedList();

  for (const char* entry : {"512 Мегабайт", "768 Мегабайт", "1 Гигабайт", "2 Гигабайта", "3 Гигабайта", "4 Гигабайта"})
    window.cbMemory->AddEntry(entry);
  window.cbMemory->Select(3);
  window.pMemoryPlaceHolder->SetCaption(" Память: 2 Гигабайта");
  window.jpStartOptions->Show();
  shoot.Save(L"08-options");
  window.cbMemory->DropDown(window.DropPlaceOf(*window.cbMemory, *window.jpStartOptions));
  shoot.Save(L"09-options-memory-list");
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
