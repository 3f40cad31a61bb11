#include "platform/windows/volume_serial.h"

#include "platform/windows/wide_text.h"

namespace brv::platform {

std::uint32_t windows::SystemVolumeSerial() {
  wchar_t system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length < 3 || length >= MAX_PATH) return 0;
  const std::wstring root(system, 3);
  DWORD serial = 0;
  if (!GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return 0;
  return serial;
}

}  // namespace brv::platform
