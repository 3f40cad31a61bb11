#pragma once
// The window's timers (window::Timer) over the system timer of the main
// window (SetTimer, WM_TIMER). A tick never comes before its interval has
// passed on the monotonic clock: a system timer that comes early is set again
// for the rest (never_early.h).
#include <windows.h>

#include <functional>
#include <map>

#include "win32/never_early.h"
#include "window/controls.h"
#include "window/toolkit.h"

namespace brv::win32 {

class Timer;

// The window that the timers' messages come to, and which timer each is for.
class TimerHost {
 public:
  explicit TimerHost(HWND window) : window_(window) {}
  HWND Window() const { return window_; }
  UINT_PTR Register(Timer& timer);
  void Unregister(UINT_PTR id) { timers_.erase(id); }
  // WM_TIMER with that id.
  void Elapsed(UINT_PTR id);

 private:
  HWND window_;
  UINT_PTR nextId_ = 1;
  std::map<UINT_PTR, Timer*> timers_;
};

class Timer : public window::Timer {
 public:
  Timer(TimerHost& host, const window::TimerDesign& design);
  ~Timer() override;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void Start() override;
  void Stop() override;
  bool Active() const override { return active_; }
  // The system timer came: the tick, or the rest of the wait when it is early.
  void Elapsed();

 private:
  void Arm(unsigned ms) const;

  TimerHost& host_;
  UINT_PTR id_;
  std::chrono::milliseconds interval_;
  bool oneShot_;
  std::function<void()> onTick_;
  bool active_ = false;
  TickClock::time_point due_;
};

}  // namespace brv::win32
