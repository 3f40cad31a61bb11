// A tiny Windows program that writes down the arguments it received, as the
// C runtime split them (wmain's argv) and as CommandLineToArgvW splits its
// command line: UTF-8 lines "crt=..." and "shell=..." into the file that
// BRV_ARGUMENTS_OUT names (written beside it, then renamed into place).
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const wchar_t* out = _wgetenv(L"BRV_ARGUMENTS_OUT");
  if (out == nullptr) return 2;
  std::string text;
  for (int i = 0; i < argc; ++i) text += "crt=" + Utf8(argv[i]) + "\n";
  int count = 0;
  wchar_t** shell = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; shell != nullptr && i < count; ++i) text += "shell=" + Utf8(shell[i]) + "\n";
  LocalFree(shell);
  const std::wstring partial = std::wstring(out) + L".partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD wrote = 0;
  const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
  CloseHandle(file);
  if (!ok || !MoveFileExW(partial.c_str(), out, MOVEFILE_REPLACE_EXISTING)) return 4;
  return 0;
}
