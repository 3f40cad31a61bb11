#pragma once
// Plain questions to the file system about one path, and making one folder.
// Paths are the core's native paths (UTF-8; "/" or, on Windows, "\" between
// names). None of these follows a path outside what the caller named, and
// none throws.
#include <string>

namespace brv::platform {

// True when a folder stands at path (a link to a folder counts as a folder).
bool IsFolder(const std::string& path);

// True when a regular file stands at path (a link to one counts).
bool IsRegularFile(const std::string& path);

// True when anything at all stands at path.
bool PathExists(const std::string& path);

// Creates the one folder path (its parent must exist; nothing on the way is
// created). True when it was created; false when it could not be, also when
// something already stands there.
bool MakeFolder(const std::string& path);

// True for a character that separates the names of a path: "/" on Linux,
// "\\" and "/" on Windows.
bool IsPathSeparator(char c);

// The separator the system itself writes between the names of a path, and
// so the one in every path the launcher builds: "/" on Linux, "\\" on Windows.
char PathSeparator();

}  // namespace brv::platform
