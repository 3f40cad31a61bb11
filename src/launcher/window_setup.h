#pragma once
// What the window is built with: the deployment constants and the places it
// reads the machine from. The program uses the defaults; tests point them at a
// server on loopback, a fake machine and a recorder of the program's end.
#include <functional>
#include <string>
#include <string_view>

#include "account/auth_thread.h"
#include "account/network_integrity.h"
#include "account/version_check.h"
#include "codec/deployment.h"
#include "platform/machine_roots.h"

namespace brv::launcher {

struct WindowSetup {
  // Must outlive the window (the login thread keeps a reference).
  const Deployment* deployment = &BuiltinDeployment();
  platform::MachineRoots machine;             // where the identity is read
  account::NetworkCheckInputs network;        // what the network integrity check reads
  std::string programPath = account::kRunningProgram;  // the file whose digest is compared
  account::AuthTimeouts authTimeouts;

  // Ends the process with code 0 (std::_Exit: nothing waits for a worker).
  // Tests record the end instead; the window's caller then returns at once.
  std::function<void()> endProgram;
  // Hands a link (UTF-8) to the desktop's opener (xdg-open, detached, no shell).
  std::function<void(const std::string&)> openLink;
  // Plays the click sound of that name (platform::PlayResourceSound).
  std::function<void(std::string_view)> playSound;
  // The desktop's own open-file dialogs; false: Qt's, which tests can drive.
  bool nativeFileDialogs = true;
};

// The same setup with every empty action filled with the program's own.
WindowSetup CompletedSetup(WindowSetup setup);

}  // namespace brv::launcher
