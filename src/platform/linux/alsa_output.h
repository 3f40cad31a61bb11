#pragma once
// Sound output through ALSA's "default" device (PulseAudio and PipeWire serve
// it where they run).
#include <memory>

#include "platform/linux/sound_player.h"

namespace brv::platform {

// Opens the default playback device for format with one non-blocking attempt:
// a missing, busy or refusing device gives nullptr at once. ALSA's own error
// printing is switched off, so that a machine without sound stays quiet.
std::unique_ptr<SoundOutput> OpenAlsaOutput(const WaveFormat& format);

}  // namespace brv::platform
