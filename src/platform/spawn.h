#pragma once
// Starting the game: its own process in a new session, without a shell, so that
// it lives on after the launcher ends.
#include <string>
#include <vector>

namespace brv::platform {

// Starts argv[0] (a path) with the arguments, standard input from /dev/null,
// the launcher's environment and working folder, in a new session. Gives the
// new process id, or -1 when it could not be started.
int SpawnDetached(const std::vector<std::string>& argv);

}  // namespace brv::platform
