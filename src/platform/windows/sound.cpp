#include "platform/sound.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/wave.h"
#include "platform/windows/wide_text.h"

namespace brv::platform {

void PlayResourceSound(std::string_view name) {
  // The program's own WAVE resource of that name (brindlevale.rc), played by
  // the system's simple player from the resource, asynchronously.
  const std::wstring resource = windows::Wide(name);
  if (FindResourceW(nullptr, resource.c_str(), L"WAVE")) {
    PlaySoundW(resource.c_str(), GetModuleHandleW(nullptr), SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
    return;
  }
  // A program without that resource (a test program) hands the player the
  // copy built into its code, as a sound in memory (SND_MEMORY | SND_ASYNC).
  // Either way the call returns at once and a new sound cuts off the one
  // still playing; the bytes stay valid for the life of the program. No
  // device, no sound: nothing is reported.
  const auto wave = FindWaveResource(name);
  if (!wave) return;
  PlaySoundW(reinterpret_cast<LPCWSTR>(wave->data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

void EndSounds() {
  // No sound: the one playing stops, and the call returns when the player has
  // let go of it.
  PlaySoundW(nullptr, nullptr, 0);
}

}  // namespace brv::platform
