#pragma once
// The folder that holds the launcher's data folder: on Windows the user's
// roaming application-data folder as the shell reports it; on Linux the
// user's home folder (the game keeps its data in a dot-folder there).
#include <string>

namespace brv::platform {

// The folder as the system gives it, untrimmed and possibly empty (UTF-8).
// Throws std::runtime_error when the system cannot tell it.
std::string ApplicationDataFolder();

}  // namespace brv::platform
