// The launcher's PNG reader over any bytes whose chunk CRCs are made right
// first, so that the fuzzer reaches the checks behind them (see CheckPngSize).
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/png_check.h"

namespace {

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void PutBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// Each whole chunk after the 8-byte signature gets the CRC of its type and data.
std::string WithRightCrcs(std::string bytes) {
  std::size_t at = 8;
  while (bytes.size() >= at + 12) {
    const std::uint32_t length = BigEndian32(bytes, at);
    if (length > bytes.size() - at - 12) break;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4);
    PutBigEndian32(bytes, at + 8 + length, static_cast<std::uint32_t>(crc));
    at += 12 + std::size_t{length};
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brv::fuzz::CheckPngSize(WithRightCrcs(std::string(brv::fuzz::AsText(data, size))));
  return 0;
}
