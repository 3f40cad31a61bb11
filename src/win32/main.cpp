// The launcher program for Windows: no command-line options, one launcher per
// user session, one window, and every end of the program with exit code 0.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <string>

#include "platform/shell_open.h"
#include "platform/spawn.h"
#include "win32/single_instance.h"
#include "win32/win32_window.h"
#include "window/window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  if (brv::win32::AnotherLauncherRuns()) return 0;
  // The window's thread: COM for the pictures (WIC), the shell and the file
  // dialogs; the common controls of the manifest for the edits.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  brv::win32::Win32Window toolkit;
  brv::window::WindowSetup setup;
  setup.openLink = [](const std::string& target, const std::string& verb) {
    brv::platform::OpenWithShell(target, verb);
  };
  // The version check digests the running program's own file: the setup's
  // default (platform::RunningProgramFile), which never throws, so that no
  // error can escape before the window exists to report it.
  brv::window::TfrmBrindlevaleLauncher window(toolkit, std::move(setup));
  window.Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Workers may still run: nothing waits for them.
  brv::platform::EndThisProcess();
}
