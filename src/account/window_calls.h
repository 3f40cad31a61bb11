#pragma once
// What the account operations need from the window. The window implements
// these; tests implement them with recorders.
#include <string>

#include "common/host.h"
#include "common/screen.h"

namespace brv::account {

// The window's screen switch.
class ScreenSwitch {
 public:
  virtual ~ScreenSwitch() = default;
  // Runs ShowScreen(state) on the window's thread. Called from the window's
  // thread it runs at once; called from a worker it blocks the worker until
  // the window's thread has run it.
  virtual void ShowScreen(LauncherScreen state) = 0;
};

// The window as the login thread reaches it. Every call is made from the login
// thread and blocks it until the window's thread has carried it out. The
// login thread meets an end of the program (a reply that does not decode, a
// wrong field count, any unexpected error) through EndProgram.
class AuthWindow : public ScreenSwitch, public WorkerEnd {
 public:
  // Sets the caption of rlBalance to utf8Balance (UTF-8), moves jpMenu to
  // the home place it shares with the login and options panels and shows it.
  virtual void ShowBalanceAndMenu(const std::string& utf8Balance) = 0;
  // Starts the one-shot timer tIcons (100 ms), which runs the identity check.
  virtual void StartIconsTimer() = 0;
};

}  // namespace brv::account
