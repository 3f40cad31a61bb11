#pragma once
// A small PNG reader that learns an image's size and makes sure the file is a
// whole, sound PNG image.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace brv::account {

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t length = 0;  // the bytes from the signature to the end of IEND
};

// The size of the PNG image in bytes. Absent unless: the signature is right;
// every chunk is whole and its CRC right; IHDR comes first with a valid size,
// bit depth and colour type (PLTE present for a palette image); the IDAT
// chunks follow one another and their data inflates to exactly the bytes that
// width, height, bit depth, colour type and interlacing call for; IEND ends the
// image; no unknown critical chunk appears.
std::optional<ImageSize> ReadPngSize(std::string_view bytes);

}  // namespace brv::account
