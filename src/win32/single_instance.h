#pragma once
// One launcher per user session. A start looks for a top-level window of the
// class TfrmBrindlevaleLauncher (hidden ones count, whichever program made
// it); when there is one, it brings that launcher forward and this start
// ends. A named mutex of the session closes the gap between a launcher's
// start and the making of its window: a start that finds the mutex taken
// waits a little for the other launcher's window, brings it forward and ends.
#include <windows.h>

namespace brv::win32 {

// True when another launcher runs: it has been brought forward (restored,
// shown, raised and made the foreground window; one hidden after a game start
// stays hidden) and this start must end. False: this is the one launcher,
// and it holds the session's mutex until it ends.
bool AnotherLauncherRuns();

// Brings the launcher's window forward as a second start does.
void BringForward(HWND launcher);

}  // namespace brv::win32
