#pragma once
// The click sound of the window's buttons.
#include <string_view>

namespace brv::platform {

// Plays the program's embedded WAVE sound called name (FindWaveResource) on
// the player thread through ALSA and returns at once. A new sound cuts off the
// one still playing. An unknown name plays nothing; a missing or busy sound
// device gives silence. Never reports anything.
void PlayResourceSound(std::string_view name);

// Called right before the program ends: returns once no sound is playing any
// more. On Windows it stops the system's player and waits for it, because a
// process that ends while that player starts up is at risk (under Wine as
// 32-bit Windows about one end in a hundred right after a click crashes). On
// Linux the end of the process stops the player thread: nothing to do.
void EndSounds();

}  // namespace brv::platform
