#include "window/window_setup.h"

#include "platform/sound.h"
#include "platform/spawn.h"

namespace brv::window {

WindowSetup CompletedSetup(WindowSetup setup) {
  if (!setup.endProgram) setup.endProgram = [] {
    platform::EndSounds();
    platform::EndThisProcess();
  };
  if (!setup.openLink) setup.openLink = [](const std::string&, const std::string&) {};
  if (!setup.playSound) setup.playSound = [](std::string_view name) { platform::PlayResourceSound(name); };
  if (!setup.clock) setup.clock = [] { return std::chrono::steady_clock::now(); };
  return setup;
}

}  // namespace brv::window
