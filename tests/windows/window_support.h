#pragma once
// Helpers of the tests of the Win32 window: the window's thread's messages
// handled until a condition holds (or a time limit passes), and mouse
// messages as the system sends them.
#include <windows.h>

#include <chrono>
#include <functional>

namespace brv::test {

// Handles this thread's messages until done() holds; false when limit passed first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// A press and a release of a mouse button at x, y of window's inside.
void SendMouse(HWND window, UINT message, int x, int y);

}  // namespace brv::test
