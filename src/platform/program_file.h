#pragma once
// The running program's own file.
#include <string>

namespace brv::platform {

// The full path of the running program (Linux: where /proc/self/exe points;
// Windows: the program module's file name). Throws std::system_error when the
// system cannot tell it.
std::string ProgramFilePath();

// A path that opens the running program's own file: on Linux
// "/proc/self/exe" (the running image, even when its file was replaced
// meanwhile), on Windows the program's full path. Never throws.
std::string RunningProgramFile();

}  // namespace brv::platform
