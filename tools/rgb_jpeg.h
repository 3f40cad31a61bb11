#pragma once
// JPEG bytes decoded into packed RGB with libjpeg, free of any toolkit: the
// skin generator checks its pictures with it, and the skin's test
// (tests/skin) reads the committed ones with it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <jpeglib.h>

namespace brv::jpeg {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top down
};

// Decodes bytes with the DCT method given (libjpeg's inverse transforms
// round differently). False, with message set to libjpeg's, when they do not
// decode.
bool DecodeRgb(std::string_view bytes, J_DCT_METHOD method, RgbPicture& picture, std::string& message);

}  // namespace brv::jpeg
