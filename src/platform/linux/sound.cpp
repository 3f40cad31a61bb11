#include "platform/sound.h"

#include "platform/linux/alsa_output.h"
#include "platform/linux/sound_player.h"
#include "platform/wave.h"

namespace brv::platform {

void PlayResourceSound(std::string_view name) {
  const auto wave = FindWaveResource(name);
  if (!wave) return;
  // Made on the first sound and kept for the life of the program: nothing
  // waits for the player thread at exit.
  static SoundPlayer* const player = new SoundPlayer(OpenAlsaOutput);
  player->Play(*wave);
}

void EndSounds() {}

}  // namespace brv::platform
