#pragma once
// The running program's own file.
#include <string>

namespace brv::platform {

// The full path of the running program (/proc/self/exe). Throws
// std::system_error when the link cannot be read.
std::string ProgramFilePath();

// A path that opens the running program's own file: on Linux
// "/proc/self/exe" (the running image, even when its file was replaced
// meanwhile), on Windows the program's full path. Never throws.
std::string RunningProgramFile();

}  // namespace brv::platform
