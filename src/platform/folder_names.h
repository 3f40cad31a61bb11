#pragma once
// The names that the folder layers of both platforms share (not for the core:
// it uses folder_handle.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_handle.h"

namespace brv::platform {

// The levels of a relative folder path, split at the path separators; "."
// levels and empty ones are dropped. Throws std::system_error: EXDEV for a
// ".." level, which would climb out, and EINVAL for a level holding a zero
// byte, which the system would read as a shorter name.
std::vector<std::string> LevelsOf(std::string_view relative);

// The permission bits of the regular file name of folder (not a link);
// absent when there is none, and always on Windows, where files take their
// folder's access rules.
std::optional<std::uint32_t> ExistingFileMode(const FolderHandle& folder, const std::string& name);

// A fresh temporary name of the launcher's own (see IsTemporaryName): a
// short prefix and six random letters and digits, so that it fits beside any
// name the file system allows.
std::string NewTemporaryName();

}  // namespace brv::platform
