#pragma once
// The program's own resources (brindlevale.rc): the skin's pictures, the
// icon, the cursors, the click sound and the version record.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace brv::win32 {

// The bytes of the resource name of type (RT_RCDATA for the skin's
// pictures), or nothing when the program carries none of that name. Names are
// compared without regard to letter case. The bytes live as long as the program.
std::optional<std::span<const std::uint8_t>> ResourceBytes(const std::wstring& name, LPCWSTR type = RT_RCDATA);

// The program's module (its resources, its window classes).
HINSTANCE ProgramInstance();

}  // namespace brv::win32
