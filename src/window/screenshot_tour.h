#pragma once
// The window's states that its screenshots show, one after another, the same
// for every toolkit: brindlevale-screenshots on Linux (scripts/screenshots)
// and on Windows (scripts/screenshots-windows) walk this one tour and differ
// only in how they take a picture.
#include <chrono>
#include <string>

#include "window/window.h"

namespace brv::window {

// How a toolkit's program takes the pictures of the tour.
class TourCamera {
 public:
  virtual ~TourCamera() = default;
  // Takes the window as it shows now, under the picture's name ("05-menu").
  // dropped is the list dropped down now (a window of its own), else null.
  virtual void Take(const std::string& name, OwnerDrawnList* dropped) = 0;
  // Closes the list dropped down for the picture just taken.
  virtual void CloseDropped(OwnerDrawnList& list) = 0;
  // Lets the window draw the progress frames that follow a report, where the
  // toolkit does not wait for them in Take.
  virtual void LetProgressFramesPass() {}
};

// A setup whose outward actions do nothing: the program does not end, no
// link opens, no sound plays; the progress line's clock reads now, which
// stands still but where the tour moves it.
WindowSetup QuietSetup(const std::chrono::steady_clock::time_point& now);

// Shows the window (made with QuietSetup, with no service to reach) and walks
// it through every state, one picture each: the start, the login panel, the
// waiting indicator, the game menu with its warning and client list, the
// memory options and their list, the six information screens and the
// download of a client file and of a settings file, and a whole update pass
// (ReportScreenshotPass, which moves now on).
void TakeScreenshotTour(TfrmBrindlevaleLauncher& window, TourCamera& camera,
                        std::chrono::steady_clock::time_point& now);

}  // namespace brv::window
