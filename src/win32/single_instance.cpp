#include "win32/single_instance.h"

#include "win32/win32_window.h"

namespace brv::win32 {
namespace {

constexpr const wchar_t* kMutexName = L"Local\\TfrmBrindlevaleLauncher";
// How long a start waits for the window of a launcher that has only just started.
constexpr int kWindowWaitMs = 5000;
constexpr int kPollMs = 50;

HWND FindLauncher() { return FindWindowW(kWindowClass, nullptr); }

}  // namespace

void BringForward(HWND launcher) {
  // A launcher hidden after a game start stays hidden until it ends.
  if (!IsWindowVisible(launcher)) return;
  // A window that another window owns (a framework's application window) is
  // brought forward through its owner.
  HWND owner = GetWindow(launcher, GW_OWNER);
  HWND target = owner ? owner : launcher;
  if (IsIconic(target)) ShowWindow(target, SW_RESTORE);
  ShowWindow(target, SW_SHOWNORMAL);
  SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(launcher);
}

bool AnotherLauncherRuns() {
  if (HWND running = FindLauncher()) {
    BringForward(running);
    return true;
  }
  // Kept open until the program ends: the system closes it then.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
  if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS) return false;
  CloseHandle(mutex);
  for (int waited = 0; waited < kWindowWaitMs; waited += kPollMs) {
    if (HWND running = FindLauncher()) {
      BringForward(running);
      break;
    }
    Sleep(kPollMs);
  }
  return true;
}

}  // namespace brv::win32
