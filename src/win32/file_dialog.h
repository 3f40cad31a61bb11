#pragma once
// An open-file dialog as the window keeps it (odSkins, odCloaks;
// window::FileDialog): the system's own dialog, modal to the main window, with
// a title and a file filter of "description|pattern" pairs.
#include <windows.h>

#include <string>

#include "window/controls.h"

namespace brv::win32 {

class FileDialog : public window::FileDialog {
 public:
  // filter: "description|pattern", more pairs joined by "|".
  FileDialog(HWND owner, std::string title, std::string filter);

  // The filter as the system's dialog takes it: the parts separated by NUL
  // characters, the whole ended by two.
  std::wstring SystemFilter() const;

  // One existing file, its full path in UTF-8; nothing when cancelled.
  std::optional<std::string> Execute(const std::string& startFolder) override;

 private:
  HWND owner_;
  std::string title_;
  std::string filter_;
};

}  // namespace brv::win32
