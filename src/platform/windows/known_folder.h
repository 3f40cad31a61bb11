#pragma once
// A folder the shell knows by its id (the roaming application data, the
// user's profile...), as UTF-8 text, whether or not it exists yet.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace brv::platform::windows {

// Throws std::runtime_error naming what when the shell gives none.
std::string KnownFolder(REFKNOWNFOLDERID id, const char* what);

}  // namespace brv::platform::windows
