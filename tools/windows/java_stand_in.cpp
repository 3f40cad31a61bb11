// The Windows demo runtime's javaw.exe: no Windows Java exists on the build
// machine, so this small program stands in for it. It reads its command line
// as Java on Windows would (java_command.h: the C runtime's split, which
// CommandLineToArgvW must agree with, the options, the class path's jars and
// the main class inside one of them, the native libraries' folder) and writes
// down what Java would refuse, what the launcher started it with (every
// argument as the C runtime split them, and the command line whole) and the
// session hand-off file that the launcher writes a few seconds later into
// the data folder's "cache\" (under the deployment's name, BRV_HANDOFF_FILE),
// into java-report.txt in the data folder (the runtime lies in its
// "runtime\bin\"), and shows who plays in a small window meanwhile.
//
// The report's UTF-8 lines, in this order:
//   program=ARGV0, arg=ARGUMENT (once each), commandline=WHOLE LINE,
//   java.fault=WHAT JAVA WOULD REFUSE (once each), java.check=passed|failed,
//   account=NAME, started=WHEN THE SYSTEM MADE THIS PROCESS,
//   handoff.name=FILE, handoff.hex=CONTENT IN HEX DIGITS,
//   handoff.written=WHEN THE FILE WAS LAST WRITTEN, handoff=found|missing,
//   status=complete
// The two times are the system's file times: 100-nanosecond steps, decimal.
#include <windows.h>

#include <string>
#include <vector>

#include "tools/windows/java_command.h"

namespace {

// How long the launcher may take to write the hand-off file (about 5 s after the start).
constexpr DWORD kHandOffWaitMs = 20000;
constexpr UINT kPollMs = 200;
// A hand-off file older than the start by more than this belongs to an earlier run.
constexpr ULONGLONG kStaleSlack100ns = 2ULL * 10000000ULL;
constexpr UINT kWindowAfterMs = 3000;
constexpr UINT_PTR kPollTimer = 1, kEndTimer = 2;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::wstring ParentOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

ULONGLONG FileTimeValue(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

ULONGLONG Now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return FileTimeValue(now);
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

std::string ReadWhole(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// The account the command names: after "--username" (1.7.10 clients), else
// the first argument after the 1.5.2 clients' main class.
std::wstring AccountOf(const std::vector<std::wstring>& arguments) {
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == L"--username" || arguments[i] == L"net.minecraft.client.Minecraft") return arguments[i + 1];
  return L"?";
}

// When the system made this process (the launcher's start of the game).
ULONGLONG ProcessMadeAt() {
  FILETIME made, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &made, &ended, &kernel, &user)) return 0;
  return FileTimeValue(made);
}

struct Run {
  std::vector<std::wstring> arguments;  // argv[0] first
  std::vector<std::wstring> faults;     // what Java would refuse
  std::wstring dataFolder, account;
  ULONGLONG madeAt = 0, handOffWrittenAt = 0;
  ULONGLONG startedAt = 0;
  DWORD startedTick = 0;
  HWND label = nullptr;
};

Run run;

// The deployment's hand-off file in the cache folder, once written since the
// start (an older one belongs to an earlier run).
bool FindHandOff(std::wstring& name) {
  WIN32_FILE_ATTRIBUTE_DATA found;
  if (!GetFileAttributesExW((run.dataFolder + L"\\cache\\" + BRV_HANDOFF_FILE).c_str(), GetFileExInfoStandard, &found))
    return false;
  const ULONGLONG written = FileTimeValue(found.ftLastWriteTime);
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || written + kStaleSlack100ns < run.startedAt) return false;
  name = BRV_HANDOFF_FILE;
  run.handOffWrittenAt = written;
  return true;
}

bool WriteReport(const std::wstring& name) {
  std::string text = "program=" + Utf8(run.arguments.front()) + "\n";
  for (std::size_t i = 1; i < run.arguments.size(); ++i) text += "arg=" + Utf8(run.arguments[i]) + "\n";
  text += "commandline=" + Utf8(GetCommandLineW()) + "\n";
  for (const std::wstring& fault : run.faults) text += "java.fault=" + Utf8(fault) + "\n";
  text += std::string("java.check=") + (run.faults.empty() ? "passed" : "failed") + "\n";
  text += "account=" + Utf8(run.account) + "\n";
  text += "started=" + std::to_string(run.madeAt) + "\n";
  if (!name.empty()) {
    text += "handoff.name=" + Utf8(name) + "\n";
    text += "handoff.hex=" + Hex(ReadWhole(run.dataFolder + L"\\cache\\" + name)) + "\n";
    text += "handoff.written=" + std::to_string(run.handOffWrittenAt) + "\n";
  }
  text += std::string("handoff=") + (name.empty() ? "missing" : "found") + "\nstatus=complete\n";
  const std::wstring target = run.dataFolder + L"\\java-report.txt", partial = target + L".partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
  CloseHandle(file);
  return ok && MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void Tell(const std::wstring& state) {
  const std::wstring java = run.faults.empty() ? L"" : L"\nJava не запустила бы игру: " + run.faults.front();
  if (run.label) SetWindowTextW(run.label, (L"Играет: " + run.account + L"\n" + state + java).c_str());
}

void Poll(HWND window) {
  std::wstring name;
  const bool found = FindHandOff(name);
  if (!found && GetTickCount() - run.startedTick < kHandOffWaitMs) return;
  KillTimer(window, kPollTimer);
  const bool written = WriteReport(found ? name : std::wstring());
  Tell(!written ? L"Отчёт не записан!" : found ? L"Сессия получена от лаунчера" : L"Лаунчер не передал сессию!");
  SetTimer(window, kEndTimer, kWindowAfterMs, nullptr);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kPollTimer) Poll(window);
      if (wParam == kEndTimer) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  run.madeAt = ProcessMadeAt();
  run.startedAt = Now();
  run.startedTick = GetTickCount();
  run.arguments.assign(argv, argv + argc);
  run.faults = brv::stand_in::JavaCommandFaults(run.arguments);
  if (brv::stand_in::SplitAsTheShellDoes(GetCommandLineW()) != run.arguments)
    run.faults.push_back(L"the C runtime and CommandLineToArgvW split the command line differently");
  run.account = AccountOf(run.arguments);
  wchar_t self[MAX_PATH * 2];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  // DATA\runtime\bin\javaw.exe
  run.dataFolder = ParentOf(ParentOf(ParentOf(std::wstring(self, length))));

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"BrindlevaleTinyGame";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"BrindlevaleTinyGame", L"Brindlevale tiny game", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                              CW_USEDEFAULT, CW_USEDEFAULT, 360, 140, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  run.label = CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 10, 330, 90, window, nullptr,
                            instance, nullptr);
  Tell(L"Ждём сессию от лаунчера...");
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SetTimer(window, kPollTimer, kPollMs, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
