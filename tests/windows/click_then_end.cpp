// click-then-end.exe: what the launcher does when a button ends it: the
// click sound, then at once the window's end of the program.
#include "platform/sound.h"
#include "window/window_setup.h"

int wmain() {
  brv::platform::PlayResourceSound(BRV_CLICK_SOUND);
  brv::window::CompletedSetup({}).endProgram();
  return 1;  // not reached
}
