#include "win32/timer.h"

#include <algorithm>

namespace brv::win32 {

UINT_PTR TimerHost::Register(Timer& timer) {
  const UINT_PTR id = nextId_++;
  timers_[id] = &timer;
  return id;
}

void TimerHost::Elapsed(UINT_PTR id) {
  const auto found = timers_.find(id);
  if (found == timers_.end()) {
    KillTimer(window_, id);
    return;
  }
  found->second->Elapsed();
}

Timer::Timer(TimerHost& host, const window::TimerDesign& design)
    : host_(host),
      id_(host.Register(*this)),
      interval_(std::max(design.intervalMs, 0)),
      oneShot_(design.oneShot),
      onTick_(design.onTick) {}

Timer::~Timer() {
  KillTimer(host_.Window(), id_);
  host_.Unregister(id_);
}

void Timer::Start() {
  active_ = true;
  due_ = TickClock::now() + interval_;
  Arm(static_cast<unsigned>(interval_.count()));
}

void Timer::Stop() {
  active_ = false;
  KillTimer(host_.Window(), id_);
}

// SetTimer on a running timer of the same id starts its period anew.
void Timer::Arm(unsigned ms) const { SetTimer(host_.Window(), id_, std::max(ms, 1u), nullptr); }

void Timer::Elapsed() {
  if (!active_) {
    KillTimer(host_.Window(), id_);
    return;
  }
  const TickClock::time_point now = TickClock::now();
  if (const unsigned left = RemainingMs(due_, now); left > 0) {
    Arm(left);
    return;
  }
  if (oneShot_) {
    Stop();
  } else {
    due_ = now + interval_;
    Arm(static_cast<unsigned>(interval_.count()));
  }
  // The handler may start or stop this timer again: its state is set before.
  if (onTick_) onTick_();
}

}  // namespace brv::win32
