/*
 * Checks a WAVE file held in memory and returns its format with a view of its samples, which are
 * not copied. ParseWave walks the chunks in whatever order they come and judges the format only
 * after the walk. Numbers are put together byte by byte, lowest first, so neither alignment nor
 * the host's byte order matters.
 */
#include "platform/wave.h"

#include <cstring>

namespace brv::platform {
namespace {

std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool IsTag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

WaveFormat FormatOf(const std::uint8_t* p) {
  return {Read16(p), Read16(p + 2), Read32(p + 4), Read32(p + 8), Read16(p + 12), Read16(p + 14)};
}

bool IsPlayable(const WaveFormat& f) {
  // 16-bit stereo needs a blockAlign of 2 * 16 / 8 = 4. Passing this test also means blockAlign is
  // not zero, which the remainder in ParseWave relies on.
  return f.formatTag == kWaveFormatPcm && f.channels >= 1 && f.samplesPerSecond > 0 &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

}  // namespace

std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !IsTag(bytes.data(), "RIFF") || !IsTag(bytes.data() + 8, "WAVE")) return std::nullopt;
  std::optional<WaveFormat> format;
  std::optional<std::span<const std::uint8_t>> data;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t size = Read32(chunk + 4);
    // The loop condition keeps this subtraction from going below zero.
    if (size > bytes.size() - at - 8) return std::nullopt;
    if (IsTag(chunk, "fmt ") && size >= 16) format = FormatOf(chunk + 8);
    if (IsTag(chunk, "data")) data = bytes.subspan(at + 8, size);
    // A chunk of 5 bytes advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  if (!format || !data || !IsPlayable(*format)) return std::nullopt;
  // A partial last frame is dropped: 10 bytes with a blockAlign of 4 leave 8.
  return WaveSound{*format, data->first(data->size() - data->size() % format->blockAlign)};
}

}  // namespace brv::platform
