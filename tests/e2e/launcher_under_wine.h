#pragma once
// The fixture of the Windows launcher's end-to-end cases: brindlevale.exe
// under Wine on a display of its own (Xvfb), against the reference service
// built for Linux on the deployment's fixed port, driven with xdotool and
// looked at through the screen's pixels, as LauncherOnXvfb drives the Linux
// launcher. One display and one Wine prefix serve the whole run, a copy of a
// prepared one: 32-bit or 64-bit Windows, as that prefix is; each case starts
// with no data folder in the Wine user's AppData\Roaming and ends every
// program of the prefix (wineserver -k). The Windows build's CTest runs the
// program in a network of its own (tests/windows/own_network.sh), so that the
// deployment's fixed port is the run's alone.
//
// The programs come from the Windows build, named by the environment:
// BRV_WINDOWS_LAUNCHER (brindlevale.exe), BRV_JAVA_STAND_IN (the runtime's
// javaw.exe), BRV_WINE_PREPARED (the prepared prefix, made by
// tests/windows/wine_prefix.sh create), BRV_WINE_PREFIX (where its copy goes,
// in the build folder), BRV_WINE (the Wine that made it, /usr/lib/wine/wine
// when unset) and BRV_NETBIOS_ANSWER (netbios-answer.exe).
// BRV_E2E_FAILURE_SHOTS, when set, names a folder for a picture of the screen
// of each failed case.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/launcher_on_xvfb.h"
#include "tests/support/game_report.h"

namespace brv::test {

// The session in the hand-off file that the stand-in javaw.exe found (its
// report's "handoff.hex"): the first line mapped back through the
// deployment's hand-off alphabets, then deciphered.
std::string HandedOverSession(const std::string& hexContent);

class LauncherUnderWine : public LauncherOnXvfb {
 protected:
  LauncherUnderWine();
  void SetUp() override;
  void TearDown() override;

  void StartLauncher() override;
  std::map<std::string, std::string> LauncherEnvironment() const override;
  // Under Wine a program starts in about a second: the second start is to end
  // with code 0, in a bounded time, not within a second.
  void ExpectASecondStartToEndAtOnce() const override;
  // The launcher's visible windows: Wine names an X window's class after
  // the program (brindlevale.exe), not after its Win32 class.
  std::vector<std::string> LauncherWindows() const override;
  // Click, select the whole line (End, Shift+Home), delete it, type text.
  void FillEdit(const QRect& edit, const std::string& text) const override;
  // The list drops down inside the main window, its entries (22 pixels
  // each, within a one-pixel frame) right under the closed part: a click on
  // the face drops it down (false when no row under the face changed within
  // five seconds), a click on the entry's row picks it.
  bool ChooseInList(const QRect& face, int entry) const override;
  // The row of entry (0 the first) of the list that drops down under face.
  static QRect EntryRow(const QRect& face, int entry);
  // Drops the list down by its face: how many of the first rows under it the
  // list covers (a row that changed clearly once the face was clicked), 0
  // when none changed within five seconds.
  int DropDownBelow(const QRect& face, int rows) const;
  // The Wine user's AppData\Roaming\.brindlevale, as this machine sees it.
  std::filesystem::path ClientRoot() const override;
  // The same folder as the launcher names it ("C:\users\...\Roaming\.brindlevale").
  std::string ClientRootForWindows() const;

  // Makes the demo data a Windows runtime's: the runtime's java is the
  // stand-in javaw.exe; each architecture's runtime holds its name in
  // "architecture.txt" (x64 or x86), so that the fetched one tells which it
  // was; and the manifests are published anew.
  void MakeWindowsRuntime(const std::filesystem::path& data) const;
  // Waits (40 s at most) for the stand-in's report in the data folder and
  // gives it; a missing report, or a command line that Java would refuse,
  // fails the case.
  Report ReportOfTheGame() const;
  // The command line the stand-in received, its program first.
  static std::vector<std::string> CommandOf(const Report& report);

  // The prefix's folder of the users' profiles (drive_c/users), as this machine sees it.
  static std::filesystem::path UsersFolder();

  // What NetBIOS answers in the prefix for the first adapter number it lists
  // (tests/windows/netbios_answer.cpp): 12 hex digits, empty when it lists none.
  std::string NetbiosAdapterAddress() const;

  // The program that the launcher runs as, for the service's version answer.
  static std::string WindowsLauncher();
  // The Wine that runs a Windows program in the prefix.
  static std::string WineProgram();
  // Whether the prefix is 64-bit Windows (Wine's mark in its registry).
  static bool WindowsIs64Bit();
  // The runtime's architecture folder on the file server for this Windows:
  // "x64" or "x86".
  static std::string RuntimeArchitecture();
};

// The same with a window manager (openbox) on the display, as a player's
// desktop has: without one, Wine's X11 driver makes every hiding of a window
// wait two seconds for it to answer, which no player sees and which the
// hand-off's time would carry.
class LauncherUnderWineWithWindowManager : public LauncherUnderWine {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<BackgroundProcess> windowManager;
};

}  // namespace brv::test
