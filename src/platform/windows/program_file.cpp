#include "platform/program_file.h"

#include <system_error>
#include <vector>

#include "platform/windows/wide_text.h"

namespace brv::platform {

std::string ProgramFilePath() {
  for (DWORD size = MAX_PATH;; size *= 2) {
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) windows::ThrowSystemError(GetLastError(), "GetModuleFileNameW");
    if (length < size) return windows::Narrow(std::wstring_view(buffer.data(), length));
  }
}

std::string RunningProgramFile() {
  // A program whose own path cannot be told gives a path that opens nothing:
  // the digest comparison then fails as for an unreadable file.
  try {
    return ProgramFilePath();
  } catch (const std::system_error&) {
    return "";
  }
}

}  // namespace brv::platform
