#pragma once
// What the window is built with: the deployment constants, the places it
// reads the machine from and the program's outward actions. The program uses
// the defaults; tests point them at a server on loopback, a fake machine and
// recorders of the program's end, the links and the sounds.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "account/auth_thread.h"
#include "account/network_integrity.h"
#include "account/version_check.h"
#include "deployment/deployment.h"
#include "platform/identity_source.h"
#include "platform/program_file.h"

namespace brv::window {

struct WindowSetup {
  // Must outlive the window (the login thread keeps a reference).
  const deployment::Deployment* deployment = &deployment::BuiltinDeployment();
  // Where the identity is read; must outlive the window.
  const platform::IdentitySource* machine = &platform::ThisMachine();
  account::NetworkCheckInputs network;        // what the network integrity check reads
  std::string programPath = platform::RunningProgramFile();  // the file whose digest is compared
  account::AuthTimeouts authTimeouts;

  // Ends the process with code 0 once no click sound plays any more
  // (platform::EndSounds, then platform::EndThisProcess: nothing waits for a
  // worker).
  // Tests record the end instead; the window's caller then returns at once.
  std::function<void()> endProgram;
  // Hands a link or a folder (UTF-8) to the desktop's opener. Each toolkit's
  // program gives its own (xdg-open on Linux, the shell on Windows).
  std::function<void(const std::string& target, const std::string& verb)> openLink;
  // Plays the click sound of that name (platform::PlayResourceSound).
  std::function<void(std::string_view)> playSound;
  // The clock of the update's progress line (its speed and time left); the
  // screenshots set the time themselves. Called from any thread.
  std::function<std::chrono::steady_clock::time_point()> clock;
};

// The same setup with an empty end and sound filled with the program's own,
// an empty opener with one that opens nothing and an empty clock with the
// steady clock.
WindowSetup CompletedSetup(WindowSetup setup);

}  // namespace brv::window
