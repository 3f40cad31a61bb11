#pragma once
// Reading a whole file into memory.
#include <optional>
#include <string>

namespace brv::platform {

// The bytes of the regular file at path. Throws std::system_error when it is
// missing, is not a regular file, or cannot be read.
std::string ReadWholeFile(const std::string& path);

// Like ReadWholeFile, but std::nullopt when nothing stands at path (or a
// folder on the way is missing). Other failures still throw.
std::optional<std::string> ReadFileIfPresent(const std::string& path);

}  // namespace brv::platform
