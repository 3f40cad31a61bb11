#include "server/png_check.h"

#include <zlib.h>

#include <string>

namespace brv::service {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1A\n", 8);

std::uint32_t ReadBigEndian(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct Header {
  std::uint32_t width = 0, height = 0;
  unsigned bitDepth = 0, colorType = 0, interlace = 0;
};

unsigned Channels(unsigned colorType) {
  switch (colorType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette index
    case 4: return 2;  // grey + alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

bool ValidDepth(unsigned colorType, unsigned depth) {
  switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

bool ParseHeader(std::string_view data, Header& header) {
  if (data.size() != 13) return false;
  header.width = ReadBigEndian(data, 0);
  header.height = ReadBigEndian(data, 4);
  header.bitDepth = static_cast<unsigned char>(data[8]);
  header.colorType = static_cast<unsigned char>(data[9]);
  const unsigned compression = static_cast<unsigned char>(data[10]);
  const unsigned filter = static_cast<unsigned char>(data[11]);
  header.interlace = static_cast<unsigned char>(data[12]);
  return header.width > 0 && header.height > 0 && ValidDepth(header.colorType, header.bitDepth) &&
         compression == 0 && filter == 0 && header.interlace <= 1;
}

// Bytes of the filtered rows of a w x h (sub)picture: each row one filter byte
// and its packed samples.
std::uint64_t RowBytes(const Header& header, std::uint64_t w, std::uint64_t h) {
  if (w == 0 || h == 0) return 0;
  const std::uint64_t bits = w * Channels(header.colorType) * header.bitDepth;
  return h * (1 + (bits + 7) / 8);
}

std::uint64_t ExpectedImageBytes(const Header& header) {
  if (header.interlace == 0) return RowBytes(header, header.width, header.height);
  // Adam7: seven passes over sub-grids of the picture.
  static constexpr unsigned x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
  static constexpr unsigned y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
  std::uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass) {
    const std::uint64_t w = header.width > x0[pass] ? (header.width - x0[pass] + dx[pass] - 1) / dx[pass] : 0;
    const std::uint64_t h = header.height > y0[pass] ? (header.height - y0[pass] + dy[pass] - 1) / dy[pass] : 0;
    total += RowBytes(header, w, h);
  }
  return total;
}

// Inflates the joined image data and checks that it holds exactly the
// expected bytes (the rows' filter bytes included) and ends its stream.
bool ImageDataComplete(const std::string& compressed, std::uint64_t expected) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  unsigned char buffer[16384];
  std::uint64_t produced = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    rc = inflate(&stream, Z_NO_FLUSH);
    produced += sizeof buffer - stream.avail_out;
    if (produced > expected) break;  // more than the picture holds: no need to go on
  }
  const bool ended = rc == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return ended && produced == expected;
}

}  // namespace

bool IsPngOfSize(std::string_view bytes, std::uint32_t width, std::uint32_t height) {
  if (bytes.substr(0, kSignature.size()) != kSignature) return false;
  std::size_t at = kSignature.size();
  Header header;
  bool sawHeader = false, sawPalette = false, sawData = false, dataEnded = false;
  std::string imageData;
  while (true) {
    if (bytes.size() - at < 12) return false;
    const std::uint32_t length = ReadBigEndian(bytes, at);
    if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length) return false;
    const std::string_view type = bytes.substr(at + 4, 4);
    const std::string_view data = bytes.substr(at + 8, length);
    const std::uint32_t crc = ReadBigEndian(bytes, at + 8 + length);
    const auto typeAndData = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
    if (crc32(crc32(0, nullptr, 0), typeAndData, length + 4) != crc) return false;
    for (char c : type)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    at += 12 + length;

    if (!sawHeader) {
      if (type != "IHDR" || !ParseHeader(data, header)) return false;
      if (header.width != width || header.height != height) return false;
      sawHeader = true;
      continue;
    }
    if (type == "IHDR") return false;
    if (type == "PLTE") {
      if (sawData || sawPalette || length == 0 || length % 3 != 0 || length / 3 > 256) return false;
      sawPalette = true;
    } else if (type == "IDAT") {
      if (dataEnded) return false;  // image data chunks must follow one another
      sawData = true;
      imageData.append(data);
    } else if (type == "IEND") {
      if (length != 0 || at != bytes.size()) return false;
      break;
    } else {
      if (sawData) dataEnded = true;
      // An unknown chunk that a reader must understand (upper-case first letter).
      if (type[0] >= 'A' && type[0] <= 'Z') return false;
    }
  }
  if (!sawData || (header.colorType == 3 && !sawPalette)) return false;
  return ImageDataComplete(imageData, ExpectedImageBytes(header));
}

}  // namespace brv::service
