#include "platform/open_files.h"

namespace brv::platform {

// Windows has no small per-process limit of open files: a process may hold
// about sixteen million handles.
std::size_t RaiseOpenFileLimit() { return OpenFileLimit(); }

std::size_t OpenFileLimit() { return std::size_t{1} << 24; }

}  // namespace brv::platform
