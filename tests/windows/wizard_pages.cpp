// wizard-pages SECONDS
// Walks an NSIS wizard that runs in this prefix (an installer or an
// uninstaller) as a player does: on each page it waits until the page has
// settled (its texts unchanged for a moment and the button that goes on
// enabled), writes down every text the page shows, and presses that button
// (Next, Install, Uninstall, Finish, Close), until the wizard is gone. A
// ticked "Запустить..." box is cleared first, so that nothing else starts.
// Output, UTF-8, one text a line (a text of several lines gives several),
// blanks at the ends of lines left out:
//   == page N
//   the wizard's caption, then each text of the page's visible controls
//   (a picture's reference to its resource is no text)
// Exit code 0 when the wizard ended within SECONDS, 1 when not.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int kGoOn = 1;  // the control id of NSIS's Next/Install/Finish/Close button
constexpr DWORD kPollMs = 100;
constexpr int kSettledPolls = 4;

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// The text a control shows. GetWindowTextW would give, for a window of
// another program, the caption the system keeps, which an edit control does
// not update: ask the control itself (the system carries the message over).
std::wstring TextOf(HWND window) {
  wchar_t text[2048] = L"";
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                           1000, &length))
    return L"";
  return std::wstring(text, std::min<std::size_t>(length, std::size(text) - 1));
}

HWND Wizard() {
  const HWND window = FindWindowW(L"#32770", nullptr);
  return window && IsWindowVisible(window) ? window : nullptr;
}

// The system calls these back as stdcall functions on 32-bit Windows, which
// a lambda cannot be.
BOOL CALLBACK AddVisibleText(HWND control, LPARAM found) {
  if (!IsWindowVisible(control)) return TRUE;
  const std::wstring text = TextOf(control);
  if (!text.empty() && text.front() != L'\xFFFF') reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(text);
  return TRUE;
}

BOOL CALLBACK ClearIfStartBox(HWND control, LPARAM) {
  if (TextOf(control).rfind(L"Запустить", 0) == 0 || TextOf(control).rfind(L"&Запустить", 0) == 0)
    SendMessageW(control, BM_SETCHECK, BST_UNCHECKED, 0);
  return TRUE;
}

// The wizard's caption and the texts of its visible controls, in window order.
std::vector<std::wstring> PageTexts(HWND wizard) {
  std::vector<std::wstring> texts{TextOf(wizard)};
  EnumChildWindows(wizard, AddVisibleText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// Clears every ticked check box that would start a program.
void ClearStartBoxes(HWND wizard) { EnumChildWindows(wizard, ClearIfStartBox, 0); }

void PrintLines(const std::wstring& text) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(L'\n', start);
    std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    line.erase(line.find_last_not_of(L" \t\r") + 1);
    std::printf("%s\n", Utf8(line).c_str());
    if (end == std::wstring::npos) return;
    start = end + 1;
  }
}

bool GoOnEnabled(HWND wizard) {
  const HWND button = GetDlgItem(wizard, kGoOn);
  return button && IsWindowVisible(button) && IsWindowEnabled(button);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputws(L"usage: wizard-pages SECONDS\n", stderr);
    return 2;
  }
  _setmode(_fileno(stdout), _O_BINARY);  // UTF-8 as it is, "\n" as it is
  const ULONGLONG end = GetTickCount64() + std::wcstoul(argv[1], nullptr, 10) * 1000;
  std::vector<std::wstring> lastPage, seen;
  int settledPolls = 0, page = 0;
  bool started = false;
  while (GetTickCount64() < end) {
    Sleep(kPollMs);
    const HWND wizard = Wizard();
    if (!wizard) {
      if (started) return 0;
      continue;
    }
    started = true;
    const std::vector<std::wstring> texts = PageTexts(wizard);
    settledPolls = texts == seen ? settledPolls + 1 : 0;
    seen = texts;
    if (settledPolls < kSettledPolls || texts == lastPage || !GoOnEnabled(wizard)) continue;
    std::printf("== page %d\n", ++page);
    for (const auto& text : texts) PrintLines(text);
    std::fflush(stdout);
    lastPage = texts;
    ClearStartBoxes(wizard);
    SendMessageW(GetDlgItem(wizard, kGoOn), BM_CLICK, 0, 0);
  }
  std::fputws(L"the wizard did not end in time\n", stderr);
  return 1;
}
