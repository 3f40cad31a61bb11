#pragma once
// The rule that keeps a timer's tick from coming early. The system's timer
// may come a little before its interval has passed (its period is rounded to
// the clock's tick); the tick is then put off for what remains, measured on
// the monotonic clock.
#include <chrono>

namespace brv::win32 {

using TickClock = std::chrono::steady_clock;

// Milliseconds still to wait before due, rounded up; 0 when due has come.
inline unsigned RemainingMs(TickClock::time_point due, TickClock::time_point now) {
  if (now >= due) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now);
  return static_cast<unsigned>(left.count());
}

}  // namespace brv::win32
