#pragma once
// The user's home folder, where the launcher keeps its data (the stand-in for
// the application-data folder of the original platform).
#include <stdexcept>
#include <string>

namespace brv::platform {

// HOME as the environment holds it (untrimmed, possibly empty) when set, else
// the home folder of the password database. Throws std::runtime_error when
// HOME is unset and the database has no entry for this user.
std::string UserHomeFolder();

}  // namespace brv::platform
