/*
 * Builds the hosts file's path from the system directory.
 */
#include "platform/hosts_file.h"

#include "platform/windows/wide_text.h"

namespace brv::platform {

std::string HostsFilePath() {
  wchar_t system[MAX_PATH] = {};
  // A buffer too small returns the size needed, at least MAX_PATH, so the fallback covers that as
  // well as 0.
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring folder = length > 0 && length < MAX_PATH ? std::wstring(system, length) : L"C:\\Windows\\System32";
  return windows::Narrow(folder + L"\\drivers\\etc\\hosts");
}

}  // namespace brv::platform
