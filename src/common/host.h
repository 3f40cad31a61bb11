#pragma once
// What the core needs from the window, and how it asks for the program's end.
//
// The core never shows anything itself: a message the user must read goes
// through Host::ShowMessage, which the window implements as a modal message box
// (the window's caption as title, the information icon, one OK button; "\r" is
// shown as a line break) and tests implement with a recorder. Where the launcher
// must end, the core throws ProgramEnd; the boundary of the operation (a window
// handler, the top of a worker thread) ends the process with exit code 0.
#include <stdexcept>
#include <string>

namespace brv {

class Host {
 public:
  virtual ~Host() = default;
  // Shows a modal message (UTF-8) and returns when the user has closed it.
  // Safe to call from any thread: from a worker it blocks until closed.
  virtual void ShowMessage(const std::string& utf8Text) = 0;
};

// Thrown where the launcher must end (exit code 0). Any message that belongs to
// the end has already been shown.
class ProgramEnd : public std::runtime_error {
 public:
  ProgramEnd() : std::runtime_error("the launcher ends") {}
};

}  // namespace brv
