#include "platform/shell_open.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows/wide_text.h"

namespace brv::platform {

bool OpenWithShell(const std::string& target, const std::string& verb) {
  // The shell's own handler for the target, with the caller's verb; the
  // target is one parameter and no command interpreter reads it.
  // A link goes as it is ("/" stays "/"); a folder or file path gets "\".
  const bool link = target.find("://") != std::string::npos;
  const std::wstring file = link ? windows::Wide(target) : windows::WidePath(target);
  const HINSTANCE result = ShellExecuteW(nullptr, windows::Wide(verb).c_str(), file.c_str(), nullptr, nullptr,
                                         SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace brv::platform
