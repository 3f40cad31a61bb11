#pragma once
// Small PNG files made by hand for the reader's tests: chunks with their CRC,
// image data of a stated raw size compressed with zlib.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace brv::test {

inline std::string BigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return BigEndian(static_cast<std::uint32_t>(data.size())) + body + BigEndian(static_cast<std::uint32_t>(crc));
}

inline std::string PngHeader(std::uint32_t width, std::uint32_t height, int depth, int colour, int interlace = 0) {
  return PngChunk("IHDR", BigEndian(width) + BigEndian(height) +
                              std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0,
                                          static_cast<char>(interlace)});
}

inline std::string Deflated(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

inline const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// A whole PNG: signature, IHDR, one IDAT of rawBytes zero bytes (every filter
// byte 0), IEND. rawBytes is stated by the test, worked out by hand.
inline std::string MakePng(std::uint32_t width, std::uint32_t height, int depth, int colour, std::size_t rawBytes,
                           int interlace = 0) {
  std::string png = kPngSignature + PngHeader(width, height, depth, colour, interlace);
  if (colour == 3) png += PngChunk("PLTE", std::string(3 * 16, '\x40'));
  return png + PngChunk("IDAT", Deflated(std::string(rawBytes, '\0'))) + PngChunk("IEND", "");
}

}  // namespace brv::test
