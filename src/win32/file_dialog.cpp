/*
 * Wraps the system's open-file dialog: Execute converts the UTF-8 title, filter and start folder
 * to wide text, runs the dialog modally and converts the chosen path back.
 */
#include "win32/file_dialog.h"

#include <commdlg.h>

#include "platform/windows/wide_text.h"

namespace brv::win32 {

FileDialog::FileDialog(HWND owner, std::string title, std::string filter)
    : owner_(owner), title_(std::move(title)), filter_(std::move(filter)) {}

std::wstring FileDialog::SystemFilter() const {
  std::wstring filter = platform::windows::Wide(filter_);
  for (wchar_t& character : filter) {
    if (character == L'|') character = L'\0';
  }
  // The first NUL ends the last part and the second ends the list: "Skins|*.bmp" becomes Skins,
  // NUL, *.bmp, NUL, NUL.
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  return filter;
}

std::optional<std::string> FileDialog::Execute(const std::string& startFolder) {
  const std::wstring filter = SystemFilter();
  const std::wstring title = platform::windows::Wide(title_);
  const std::wstring folder = platform::windows::WidePath(startFolder);
  // The buffer starts with a NUL, so the dialog opens with no file name filled in.
  std::wstring chosen(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner_;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = chosen.data();
  dialog.nMaxFile = static_cast<DWORD>(chosen.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&dialog)) return std::nullopt;
  // Cuts the buffer at the first NUL, or all 32768 characters would be converted.
  chosen.resize(chosen.find(L'\0'));
  return platform::windows::Narrow(chosen);
}

}  // namespace brv::win32
