/*
 * Assembles PNG files in memory from a header, a palette where the colour type needs one, a single
 * compressed image chunk and an end chunk. RawRows works out how many bytes the uncompressed rows
 * take, and MakePng compresses them with zlib. PngChunk frames each part with its length and CRC,
 * which BigEndian puts in PNG's byte order.
 */
#include "tests/server/png_maker.h"

#include <zlib.h>

#include <stdexcept>

namespace brv::test {
namespace {

std::string BigEndian(std::uint32_t value) {
  std::string out(4, '\0');
  // The most significant byte comes first: 64 becomes 0, 0, 0, 64.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (24 - 8 * i));
  return out;
}

std::uint64_t RowsSize(std::uint64_t channels, std::uint64_t w, std::uint64_t h) {
  // A row is one filter byte plus its samples: 64x32 RGBA gives 32 * (1 + 64 * 4) = 8224. A pass
  // without columns has no rows either, so it must not add filter bytes.
  return w == 0 || h == 0 ? 0 : h * (1 + w * channels);
}

// The filtered rows (filter byte 0 each) of the whole picture or of its
// seven interlace passes.
std::string RawRows(const PngShape& shape) {
  // Samples are 8 bits deep, so channels per pixel are also bytes per pixel; a palette index takes
  // one.
  const unsigned channels = shape.colorType == 6 ? 4 : shape.colorType == 2 ? 3 : 1;
  std::uint64_t size = 0;
  if (!shape.interlaced) {
    size = RowsSize(channels, shape.width, shape.height);
  } else {
    const unsigned x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    const unsigned y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    for (int p = 0; p < 7; ++p) {
      // Rounds up the number of columns the pass touches. For width 22 the second pass starts at 4
      // in steps of 8: (22 - 4 + 7) / 8 = 3, columns 4, 12 and 20. The comparison first keeps the
      // unsigned subtraction from wrapping on narrow pictures.
      const std::uint64_t w = shape.width > x0[p] ? (shape.width - x0[p] + dx[p] - 1) / dx[p] : 0;
      const std::uint64_t h = shape.height > y0[p] ? (shape.height - y0[p] + dy[p] - 1) / dy[p] : 0;
      size += RowsSize(channels, w, h);
    }
  }
  // Zero bytes everywhere: each row's filter byte is 0 and the samples are black.
  return std::string(size, '\0');
}

}  // namespace

std::string PngChunk(std::string_view type, std::string_view data) {
  std::string typeAndData = std::string(type) + std::string(data);
  // The CRC covers type and data but not the length, as PNG defines it.
  const auto crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typeAndData.data()),
                         static_cast<uInt>(typeAndData.size()));
  return BigEndian(static_cast<std::uint32_t>(data.size())) + typeAndData + BigEndian(static_cast<std::uint32_t>(crc));
}

std::string MakePng(const PngShape& shape) {
  std::string header = BigEndian(shape.width) + BigEndian(shape.height);
  header += static_cast<char>(8);
  header += static_cast<char>(shape.colorType);
  header += std::string(2, '\0');
  header += static_cast<char>(shape.interlaced ? 1 : 0);
  const std::string raw = RawRows(shape);
  // Goes into compress as the room available and comes back as the bytes used, hence the resize
  // afterwards.
  uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string compressed(compressedSize, '\0');
  if (compress(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize, reinterpret_cast<const Bytef*>(raw.data()),
               static_cast<uLong>(raw.size())) != Z_OK)
    throw std::runtime_error("compress failed");
  compressed.resize(compressedSize);
  std::string png("\x89PNG\r\n\x1A\n", 8);
  png += PngChunk("IHDR", header);
  // Two palette entries of three bytes each; every sample is index 0, so the palette covers them
  // all.
  if (shape.colorType == 3) png += PngChunk("PLTE", std::string(6, '\x40'));
  png += PngChunk("IDAT", compressed);
  png += PngChunk("IEND", "");
  return png;
}

}  // namespace brv::test
