#pragma once
// How many files the launcher may hold open at once.
#include <cstddef>

namespace brv::platform {

// Raises the limit of open files to the most the system allows this process
// (the soft limit to the hard one), so that many held files fit. Gives the
// limit in force afterwards. Called once at start.
std::size_t RaiseOpenFileLimit();

// The limit of open files in force now.
std::size_t OpenFileLimit();

}  // namespace brv::platform
