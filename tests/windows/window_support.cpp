/*
 * Runs the calling thread's message loop while a test waits for a condition, and sends mouse
 * messages with client coordinates straight to a window.
 */
#include "tests/windows/window_support.h"

namespace brv::test {

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
    // One millisecond is added because the cast drops the fraction: with 0.4 ms left the wait
    // would be 0 and the loop would spin.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()) + 1, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

void SendMouse(HWND window, UINT message, int x, int y) {
  const WPARAM buttons = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ? MK_LBUTTON
                         : message == WM_RBUTTONDOWN                             ? MK_RBUTTON
                                                                                 : 0;
  SendMessageW(window, message, buttons, MAKELPARAM(x, y));
}

}  // namespace brv::test
