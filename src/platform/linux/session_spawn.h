#pragma once
// Linux: how the launcher starts another program, shared by the game's start
// and the desktop's opener (not for the core: it uses spawn.h and shell_open.h).
#include <string>
#include <vector>

namespace brv::platform {

// Starts argv[0] with the arguments, without a shell, in a new session, with
// standard input from /dev/null, none of the launcher's other descriptors,
// no blocked signals and every signal's default action. searchPath: argv[0]
// is a program name looked up on PATH, else a path. Gives the new process
// id, or -1 when it could not be started.
int SpawnInNewSession(const std::vector<std::string>& argv, bool searchPath);

}  // namespace brv::platform
