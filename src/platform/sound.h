#pragma once
// The click sound of the window's buttons.
#include <string_view>

namespace brv::platform {

// Plays the program's embedded WAVE sound called name (FindWaveResource) on
// the player thread through ALSA and returns at once. A new sound cuts off the
// one still playing. An unknown name plays nothing; a missing or busy sound
// device gives silence. Never reports anything.
void PlayResourceSound(std::string_view name);

}  // namespace brv::platform
