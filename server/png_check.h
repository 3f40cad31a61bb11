#pragma once
// Checks that an uploaded file is one whole PNG picture of a given size, so the
// service stores nothing else as a skin or a cloak.
#include <cstdint>
#include <string_view>

namespace brv::service {

// True when bytes are a PNG picture of width x height: the signature, IHDR
// first with valid fields, a correct CRC on every chunk, PLTE for a palette
// picture, image data that inflates to exactly the picture's rows, and IEND
// last with nothing after it.
bool IsPngOfSize(std::string_view bytes, std::uint32_t width, std::uint32_t height);

}  // namespace brv::service
