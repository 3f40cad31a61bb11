#pragma once
// Whole-file writes that never leave a half-written file.
//
// The bytes go to a new file in the target's folder (platform/folder_handle.h),
// which is flushed to disk and then renamed over the target; the folder is
// flushed after the rename. A crash, a kill or a full disk at any moment
// leaves either the old file or the new one, whole.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/folder_handle.h"

namespace brv::platform {

enum class ModeRule {
  kKeepExisting,  // an existing target keeps its permission bits; a new one gets the given mode
  kAlways,        // the target gets the given mode, existing or not
};

// Replaces (or creates) the entry name of folder with exactly bytes; a link
// standing at name is replaced, never followed. Throws std::system_error on
// any failure; then name is as it was.
void ReplaceFileAtomically(const FolderHandle& folder, const std::string& name, std::string_view bytes,
                           std::uint32_t mode, ModeRule rule = ModeRule::kKeepExisting);

// The same for a path; the links on the way to its folder are followed.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::uint32_t mode,
                           ModeRule rule = ModeRule::kKeepExisting);

// Creates path with exactly bytes and the given mode, the same way, but only
// when nothing stands at path yet: returns false and leaves path alone when
// something does. Throws std::system_error on any other failure.
bool CreateFileAtomically(const std::string& path, std::string_view bytes, std::uint32_t mode);

}  // namespace brv::platform
