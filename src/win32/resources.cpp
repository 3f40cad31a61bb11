/*
 * Finds resources in the running program's module and hands out views of their bytes in place,
 * without copying them.
 */
#include "win32/resources.h"

namespace brv::win32 {

HINSTANCE ProgramInstance() { return GetModuleHandleW(nullptr); }

std::optional<std::span<const std::uint8_t>> ResourceBytes(const std::wstring& name, LPCWSTR type) {
  HRSRC found = FindResourceW(ProgramInstance(), name.c_str(), type);
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(ProgramInstance(), found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return std::nullopt;
  // LockResource gives only an address, so the length comes from SizeofResource.
  return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), SizeofResource(ProgramInstance(), found));
}

}  // namespace brv::win32
