#pragma once
// The user's home folder. On Linux the launcher keeps its data folder there
// (platform/app_data_folder.h), where Windows has the application-data folder.
#include <stdexcept>
#include <string>

namespace brv::platform {

// HOME as the environment holds it (untrimmed, possibly empty) when set, else
// the home folder of the password database. Throws std::runtime_error when
// HOME is unset and the database has no entry for this user.
std::string UserHomeFolder();

}  // namespace brv::platform
