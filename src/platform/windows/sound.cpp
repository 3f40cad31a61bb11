#include "platform/sound.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/wave.h"
#include "platform/windows/wide_text.h"

namespace brv::platform {

void PlayResourceSound(std::string_view name) {
  // The system's simple player, handed the embedded WAVE file as a sound in
  // memory and playing it asynchronously (SND_MEMORY | SND_ASYNC): the call
  // returns at once and a new sound cuts off the one still playing. The bytes
  // stay valid for the life of the program. No device, no sound: nothing is
  // reported.
  const auto wave = FindWaveResource(name);
  if (!wave) return;
  PlaySoundW(reinterpret_cast<LPCWSTR>(wave->data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

}  // namespace brv::platform
