#include "platform/environment.h"

#include <vector>

#include "platform/windows/wide_text.h"

namespace brv::platform {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const std::wstring wideName = windows::Wide(name);
  SetLastError(ERROR_SUCCESS);
  const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) {
    // Unset, or set to an empty text.
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::vector<wchar_t> value(size);
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  if (length == 0 || length >= size) return std::nullopt;  // changed meanwhile
  return windows::Narrow(std::wstring_view(value.data(), length));
}

}  // namespace brv::platform
