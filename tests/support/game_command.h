#pragma once
// The game's command as the deployment file's pieces make it, built here
// independently of the launcher's own code, for tests to compare with what
// the game received.
#include <string>
#include <vector>

#include "deployment/deployment.h"

namespace brv::test {

// The command of client ("rudida", "rudida2019", "doduv" or "doreda") that a
// launcher of system starts from the data folder clientRoot (as that system
// writes it, without the separator at its end), split at its blanks: the
// runtime's Java program, the heap sizes (256 MB to start), the client's
// folders, the account, the session and, for "rudida", the selected entry of
// the client list. Folders are written with "\" on Windows and "/" on Linux;
// a blank in clientRoot stays inside its arguments.
std::vector<std::string> ExpectedGameCommand(deployment::LauncherSystem system, const std::string& client,
                                             const std::string& clientRoot, int maximumMb, const std::string& account,
                                             const std::string& session, int selectedIndex = 0);

// A game command's parts as the Java program sees them: the options before
// "-cp", the class path, the main class and the game's own arguments.
struct GameCommandParts {
  std::vector<std::string> jvmArguments;
  std::string classPath;
  std::string mainClass;
  std::vector<std::string> arguments;
};
// Splits command (java first) at its "-cp"; all empty when there is none.
GameCommandParts SplitGameCommand(const std::vector<std::string>& command);

}  // namespace brv::test
