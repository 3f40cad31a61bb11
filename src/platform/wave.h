#pragma once
// RIFF WAVE files of uncompressed PCM sound, and the WAVE sounds embedded in
// the program.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace brv::platform {

inline constexpr std::uint16_t kWaveFormatPcm = 1;

struct WaveFormat {
  std::uint16_t formatTag = 0;  // 1: PCM
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSecond = 0;
  std::uint32_t bytesPerSecond = 0;
  std::uint16_t blockAlign = 0;  // bytes of one frame (all channels)
  std::uint16_t bitsPerSample = 0;
  bool operator==(const WaveFormat&) const = default;
};

struct WaveSound {
  WaveFormat format;
  std::span<const std::uint8_t> data;  // the sound data, whole frames only
};

// The format and the sound data of a RIFF WAVE file held in bytes (the data
// points into bytes). std::nullopt when bytes are not such a file, when a
// chunk runs past the end, or when the sound is not 8- or 16-bit PCM.
std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> bytes);

// The bytes of the program's embedded WAVE sound called name ("CLICK"); names
// are compared without regard to letter case, as Windows resource names are.
// std::nullopt for an unknown name.
std::optional<std::span<const std::uint8_t>> FindWaveResource(std::string_view name);

}  // namespace brv::platform
