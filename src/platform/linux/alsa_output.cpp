#include "platform/linux/alsa_output.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace brv::platform {
namespace {

// About a tenth of a second of sound may be queued in the device.
constexpr unsigned kLatencyMicroseconds = 100000;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

class AlsaOutput : public SoundOutput {
 public:
  explicit AlsaOutput(snd_pcm_t* pcm) : pcm_(pcm) {}
  ~AlsaOutput() override { snd_pcm_close(pcm_); }
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;

  long Write(const std::uint8_t* frames, std::size_t count) override {
    snd_pcm_sframes_t wrote = snd_pcm_writei(pcm_, frames, count);
    if (wrote < 0) {
      // An underrun between two sounds, or a suspended device: recover once.
      if (snd_pcm_recover(pcm_, static_cast<int>(wrote), 1) < 0) return -1;
      wrote = snd_pcm_writei(pcm_, frames, count);
    }
    return wrote < 0 ? -1 : static_cast<long>(wrote);
  }

  void Stop() override {
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
  }

 private:
  snd_pcm_t* pcm_;
};

}  // namespace

std::unique_ptr<SoundOutput> OpenAlsaOutput(const WaveFormat& format) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { snd_lib_error_set_handler(IgnoreAlsaError); });

  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  const snd_pcm_format_t sampleFormat = format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
  if (snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                         format.samplesPerSecond, 1, kLatencyMicroseconds) < 0 ||
      snd_pcm_nonblock(pcm, 0) < 0) {  // writes wait on the player thread, never on the caller's
    snd_pcm_close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaOutput>(pcm);
}

}  // namespace brv::platform
