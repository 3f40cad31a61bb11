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

// How a worker thread (the login thread, an updater) ends the program: the
// window shows "Ошибка формирования пакета!" first when
// withPacketErrorMessage, then ends the process with exit code 0. Called on
// the worker, never on the window's thread. It never returns: where the end
// is only recorded (tests), the worker stays in the call for good and touches
// nothing more.
class WorkerEnd {
 public:
  virtual ~WorkerEnd() = default;
  [[noreturn]] virtual void EndProgram(bool withPacketErrorMessage) = 0;
};

// An error whose what() is a message for the player (UTF-8): where nothing
// handles it, the window's error report shows it as it stands. The window
// reports any other error with a message of its own, since the error's text
// (a system's or a library's, in English) means nothing to the player.
class PlayerMessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown where the launcher must end (exit code 0). Any message that belongs to
// the end has already been shown.
class ProgramEnd : public std::runtime_error {
 public:
  ProgramEnd() : std::runtime_error("the launcher ends") {}
};

}  // namespace brv
