#pragma once
// Calls from worker threads into the window's thread: the worker posts the
// action to the window and waits until the window's thread has run it among
// its messages (modal loops of message boxes and of the system move run them
// too). An error the action raises is raised again on the worker.
#include <windows.h>

#include <functional>

namespace brv::win32 {

class CrossThreadCalls {
 public:
  // The window's message that carries a call.
  static constexpr UINT kMessage = WM_APP + 1;

  explicit CrossThreadCalls(HWND window);

  bool OnWindowThread() const { return GetCurrentThreadId() == windowThread_; }
  // Runs action on the window's thread: at once from there, else through the
  // window's messages while the caller waits.
  void RunAndWait(const std::function<void()>& action) const;
  // The window's handler of kMessage (on the window's thread).
  static void RunPosted(LPARAM call);

 private:
  HWND window_;
  DWORD windowThread_;
};

}  // namespace brv::win32
