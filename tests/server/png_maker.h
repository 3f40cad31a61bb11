#pragma once
// PNG files for upload tests, written here with zlib so that each test can
// break exactly one part of an otherwise valid file.
#include <cstdint>
#include <string>
#include <string_view>

namespace brv::test {

struct PngShape {
  std::uint32_t width = 64, height = 32;
  unsigned colorType = 6;  // 6 RGBA, 2 RGB, 3 palette (gets a PLTE chunk)
  bool interlaced = false;
};

// A valid PNG of that shape (every chunk's CRC correct).
std::string MakePng(const PngShape& shape);

// One chunk: length, type, data, CRC.
std::string PngChunk(std::string_view type, std::string_view data);

}  // namespace brv::test
