#pragma once
// The running program's own file.
#include <string>

namespace brv::platform {

// The full path of the running program (/proc/self/exe). Throws
// std::system_error when the link cannot be read.
std::string ProgramFilePath();

}  // namespace brv::platform
