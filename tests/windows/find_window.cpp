// find-window CLASS [SECONDS] [--close | --gone]
// Waits up to SECONDS (default 20) for a visible top-level window of the
// window class CLASS, the way a second launcher looks for the first, and
// prints its caption. --close then asks it to close (WM_CLOSE) and waits for
// it to go; --gone waits instead until no window of the class is left.
// Exit code 0 when it happened in time, 1 when not, 2 for wrong arguments.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

HWND VisibleWindowOf(const wchar_t* windowClass) {
  const HWND window = FindWindowW(windowClass, nullptr);
  return window && IsWindowVisible(window) ? window : nullptr;
}

// Polls until test() holds or the time is up.
template <typename Test>
bool WaitFor(DWORD milliseconds, Test test) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    if (test()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(50);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 4) {
    std::fputws(L"usage: find-window CLASS [SECONDS] [--close | --gone]\n", stderr);
    return 2;
  }
  const wchar_t* windowClass = argv[1];
  DWORD milliseconds = 20000;
  std::wstring action;
  for (int i = 2; i < argc; ++i) {
    if (argv[i][0] == L'-') action = argv[i];
    else milliseconds = static_cast<DWORD>(std::wcstoul(argv[i], nullptr, 10) * 1000);
  }
  if (!action.empty() && action != L"--close" && action != L"--gone") return 2;

  if (action == L"--gone") return WaitFor(milliseconds, [&] { return !FindWindowW(windowClass, nullptr); }) ? 0 : 1;

  HWND window = nullptr;
  if (!WaitFor(milliseconds, [&] { return (window = VisibleWindowOf(windowClass)) != nullptr; })) {
    std::fwprintf(stderr, L"no visible window of the class %ls\n", windowClass);
    return 1;
  }
  wchar_t caption[256] = L"";
  GetWindowTextW(window, caption, 256);
  RECT frame{};
  GetWindowRect(window, &frame);
  std::printf("found \"%ls\" %ldx%ld\n", caption, frame.right - frame.left, frame.bottom - frame.top);
  if (action == L"--close") {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return WaitFor(milliseconds, [&] { return !IsWindow(window); }) ? 0 : 1;
  }
  return 0;
}
