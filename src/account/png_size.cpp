/*
 * Walks a PNG's chunks once from the front, checking each CRC, and takes the size from the first
 * chunk. ReadPngSize gathers the IDAT data on the way; after the end chunk, ExpectedDataBytes
 * works out from the header how many bytes that data must inflate to, and InflatesTo counts them.
 * No pixel is decoded. Every failed check gives the same empty result.
 */
#include "account/png_size.h"

#include <zlib.h>

#include <array>
#include <string>

namespace brv::account {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// PassBytes relies on this bound: at 64 bits a pixel or less, a row stays below 2^37 bits, so its
// arithmetic cannot overflow.
constexpr std::uint32_t kMaxDimension = 0x7FFFFFFF;

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

struct Header {
  std::uint32_t width = 0, height = 0;
  unsigned bitDepth = 0, colourType = 0, interlace = 0;
};

unsigned ChannelsOf(unsigned colourType) {
  switch (colourType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette index
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

bool DepthAllowed(unsigned colourType, unsigned depth) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

std::optional<Header> ParseHeader(std::string_view data) {
  if (data.size() != 13) return std::nullopt;
  Header header{BigEndian32(data, 0), BigEndian32(data, 4), static_cast<unsigned char>(data[8]),
                static_cast<unsigned char>(data[9]), static_cast<unsigned char>(data[12])};
  const bool sizeOk = header.width >= 1 && header.height >= 1 && header.width <= kMaxDimension &&
                      header.height <= kMaxDimension;
  // Bytes 10 and 11 are the compression and filter methods, for which PNG defines only 0.
  // DepthAllowed also refuses unknown colour types, so ChannelsOf never gives 0 for a parsed
  // header.
  if (!sizeOk || !DepthAllowed(header.colourType, header.bitDepth) || data[10] != 0 || data[11] != 0 ||
      header.interlace > 1)
    return std::nullopt;
  return header;
}

// a * b and a + b, absent when the result does not fit in 64 bits: a declared
// size may call for more bytes than any file could ever hold.
std::optional<std::uint64_t> Times(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

std::optional<std::uint64_t> Plus(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

// Bytes of the filtered image data of a width x height sub-image: each row
// starts with its filter-type byte. Absent when the count passes 64 bits.
std::optional<std::uint64_t> PassBytes(std::uint64_t width, std::uint64_t height, const Header& header) {
  // A small interlaced image can have empty passes. They hold no filter bytes either, so a width
  // of 0 must not count one byte per row.
  if (width == 0 || height == 0) return 0;
  const std::uint64_t bitsPerPixel = std::uint64_t{ChannelsOf(header.colourType)} * header.bitDepth;
  // width < 2^31 and at most 64 bits a pixel: the row itself always fits.
  const std::uint64_t rowBytes = 1 + (width * bitsPerPixel + 7) / 8;
  return Times(height, rowBytes);
}

std::optional<std::uint64_t> ExpectedDataBytes(const Header& header) {
  if (header.interlace == 0) return PassBytes(header.width, header.height, header);
  // Adam7: the seven passes' start and step in x and y.
  constexpr std::array<std::array<std::uint64_t, 4>, 7> kPasses{{
      {0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
  std::optional<std::uint64_t> total = 0;
  for (const auto& [x0, y0, dx, dy] : kPasses) {
    // Counts the columns x0, x0 + dx, ... inside the width, rounding up. For width 22 the second
    // pass (x0 4, dx 8) has (22 - 4 + 7) / 8 = 3 columns: 4, 12 and 20. The comparison keeps the
    // unsigned subtraction from wrapping.
    const std::uint64_t w = header.width > x0 ? (header.width - x0 + dx - 1) / dx : 0;
    const std::uint64_t h = header.height > y0 ? (header.height - y0 + dy - 1) / dy : 0;
    const std::optional<std::uint64_t> pass = PassBytes(w, h, header);
    if (!pass || !(total = Plus(*total, *pass))) return std::nullopt;
  }
  return total;
}

// Inflates the whole zlib stream and tells whether it holds exactly expected
// bytes; never holds more than a small buffer, whatever the stream claims.
bool InflatesTo(const std::string& compressed, std::uint64_t expected) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::array<Bytef, 16384> buffer{};
  std::uint64_t produced = 0;
  int status = Z_OK;
  // The test is <= because zlib may hand over the last byte before it reports the end of the
  // stream, and another call must then finish it. Output beyond expected ends the loop, so a tiny
  // stream that inflates hugely costs little work.
  while (status == Z_OK && produced <= expected) {
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&stream, Z_NO_FLUSH);
    produced += buffer.size() - stream.avail_out;
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the stream ends too early
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END && produced == expected;
}

// Bit 5 of a letter is its case: an upper-case first letter (IHDR) marks a critical chunk, a
// lower-case one (tEXt) an optional chunk.
bool IsCritical(std::string_view type) { return (static_cast<unsigned char>(type[0]) & 0x20) == 0; }

}  // namespace

std::optional<ImageSize> ReadPngSize(std::string_view bytes) {
  if (bytes.substr(0, kSignature.size()) != kSignature) return std::nullopt;
  std::size_t at = kSignature.size();
  std::optional<Header> header;
  bool palette = false, idatSeen = false, idatEnded = false;
  std::string compressed;
  for (;;) {
    // Length, type and CRC take 4 bytes each, so 12 is the smallest chunk. The next length check
    // keeps at within bytes, so this subtraction cannot wrap; data that runs out before IEND is
    // refused here.
    if (bytes.size() - at < 12) return std::nullopt;
    const std::uint32_t length = BigEndian32(bytes, at);
    if (length > bytes.size() - at - 12) return std::nullopt;
    const std::string_view type = bytes.substr(at + 4, 4);
    const std::string_view data = bytes.substr(at + 8, length);
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4);
    if (crc != BigEndian32(bytes, at + 8 + length)) return std::nullopt;
    // Advanced before the chunk is judged, so that when IEND breaks the loop, at is already the
    // image's full length. Bytes after IEND are not examined.
    at += 12 + std::size_t{length};

    if (!header) {
      if (type != "IHDR" || !(header = ParseHeader(data))) return std::nullopt;
      continue;
    }
    if (idatSeen && type != "IDAT") idatEnded = true;
    if (type == "IEND") break;
    if (type == "IHDR") return std::nullopt;
    if (type == "PLTE") {
      if (idatSeen) return std::nullopt;
      palette = true;
    } else if (type == "IDAT") {
      if (idatEnded) return std::nullopt;
      idatSeen = true;
      // The IDAT chunks are pieces of one zlib stream that may be cut at any byte, so they are
      // joined before inflating.
      compressed.append(data);
    } else if (IsCritical(type)) {
      return std::nullopt;
    }
  }
  if (!idatSeen || (header->colourType == 3 && !palette)) return std::nullopt;
  const std::optional<std::uint64_t> expected = ExpectedDataBytes(*header);
  if (!expected || !InflatesTo(compressed, *expected)) return std::nullopt;
  return ImageSize{header->width, header->height, at};
}

}  // namespace brv::account
