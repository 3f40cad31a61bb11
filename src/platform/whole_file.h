#pragma once
// Reading a whole file into memory, and adding to the end of a file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brv::platform {

// The bytes of the regular file at path. Throws std::system_error when it is
// missing, is not a regular file, or cannot be read.
std::string ReadWholeFile(const std::string& path);

// Like ReadWholeFile, but std::nullopt when nothing stands at path (or a
// folder on the way is missing). Other failures still throw.
std::optional<std::string> ReadFileIfPresent(const std::string& path);

// The first limit bytes of the regular file at path, or all of it when it is
// shorter: a larger file is not read to its end. Throws std::system_error as
// ReadWholeFile.
std::string ReadFileStart(const std::string& path, std::size_t limit);

// Appends bytes to the file at path, creating it when missing; the file is
// opened and closed for this call alone. Throws std::system_error when it
// cannot be opened or written.
void AppendToFile(const std::string& path, std::string_view bytes);

}  // namespace brv::platform
