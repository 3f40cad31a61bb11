#pragma once
// The skin's pictures (JPEG, BMP, PNG) decoded by the Windows Imaging
// Component.
#include <cstdint>
#include <span>

#include "win32/bitmap.h"

namespace brv::win32 {

// Decodes the first frame of a picture held in bytes into a bitmap. Gives
// nullptr when the bytes are no picture WIC can read (or WIC is missing); the
// launcher never fails over its artwork. On a thread with COM set up.
SharedBitmap DecodePicture(std::span<const std::uint8_t> bytes);

}  // namespace brv::win32
