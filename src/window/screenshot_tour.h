#pragma once
// The window's states that its screenshots show, one after another, the same
// for every toolkit: brindlevale-screenshots on Linux (scripts/screenshots)
// and on Windows (scripts/screenshots-windows) walk this one tour and differ
// only in how they take a picture, how a mouse press reaches a control and
// which set of pictures they make (TourPictures).
#include <chrono>
#include <string>

#include "window/window.h"

namespace brv::window {

// How a toolkit's program takes the pictures of the tour and presses its
// controls.
class TourCamera {
 public:
  virtual ~TourCamera() = default;
  // Takes the window as it shows now, under the picture's name ("05-menu").
  // dropped is the list dropped down now (a window of its own), else null.
  virtual void Take(const std::string& name, OwnerDrawnList* dropped) = 0;
  // Closes the list dropped down for the picture just taken.
  virtual void CloseDropped(OwnerDrawnList& list) = 0;
  // Chooses entry of the dropped-down list as a click on it does: the
  // window's change handler takes the choice and the list closes.
  virtual void ChooseEntry(OwnerDrawnList& list, int entry) = 0;
  // Presses the left mouse button on button and lets it go away from it (no
  // click): the window's mouse-down handler runs.
  virtual void PressAndLeave(ImageButton& button) = 0;
  // Lets the window draw the progress frames that follow a report, where the
  // toolkit does not wait for them in Take.
  virtual void LetProgressFramesPass() {}
};

// Which of the two sets of pictures the tour makes; they differ in three
// states.
enum class TourPictures {
  // The Linux program's set (docs/screenshots/), one for both word sizes:
  // the login panel appears before the name and password are typed in (the
  // keyboard stays in the name), the recommendation of a 64-bit Windows shows
  // beside Doreda as on 32-bit Windows ("06-menu-64-bit-warning"), and the
  // memory options hold the choice 64-bit Windows suggests, chosen in their
  // list.
  kOneSet,
  // The Windows program's set (docs/screenshots/windows/), as this Windows
  // shows it: the login panel appears over a known name (the keyboard goes
  // into the password), the memory options hold the window's own choice, and
  // the menu with Doreda chosen ("06-menu-doreda") and the memory list carry
  // "-32-bit" in their names on 32-bit Windows.
  kThisWindows,
};

// A setup whose outward actions do nothing: the program does not end, no
// link opens, no sound plays; the progress line's clock reads now, which
// stands still but where the tour moves it.
WindowSetup QuietSetup(const std::chrono::steady_clock::time_point& now);

// Shows the window (made with QuietSetup, with no service to reach) and walks
// it through every state, one picture each: the start, the login panel, the
// waiting indicator, the game menu with Doreda chosen in its client list and
// the list itself, the memory options (opened by their icon) and their list,
// the six information screens and the download of a client file and of a
// settings file, and a whole update pass (ReportScreenshotPass, which moves
// now on).
void TakeScreenshotTour(TfrmBrindlevaleLauncher& window, TourCamera& camera,
                        std::chrono::steady_clock::time_point& now, TourPictures pictures);

}  // namespace brv::window
