#pragma once
// Packed RGB pictures to JPEG bytes and back with libjpeg, free of any
// toolkit: the skin generator writes and checks its pictures with it, and the
// skin's test (tests/skin) reads the committed ones with it.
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

// Encodes height rows of width packed RGB pixels, each row stride bytes after
// the one before, at quality (0..100), with optimised Huffman tables and the
// colour at full resolution (thin white captions on red or blue bars would
// otherwise get coloured fringes). False, with message set to libjpeg's, when
// it fails.
bool EncodeRgb(const std::uint8_t* rows, int width, int height, std::size_t stride, int quality, std::string& bytes,
               std::string& message);

}  // namespace brv::jpeg
