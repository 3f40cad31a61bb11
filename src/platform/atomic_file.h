#pragma once
// Whole-file writes that never leave a half-written file.
//
// The bytes go to a temporary file in the target's folder, which is flushed
// to disk and then renamed over the target; the folder is flushed after the
// rename. A crash, a kill or a full disk at any moment leaves either the old
// file or the new one, whole. The temporary file is written unnamed where the
// file system allows (O_TMPFILE) and gets its name ("." + the target's name +
// "." + a suffix) only when complete, so a kill while writing leaves nothing
// behind; elsewhere a kill may leave the named temporary file, never a
// damaged target.
#include <cstdint>
#include <string>
#include <string_view>

namespace brv::platform {

// Permission bits of a new file in the POSIX form (0600, 0644). On Windows a
// file takes the access rules of its folder and the bits are not used.
using FileMode = std::uint32_t;

enum class ModeRule {
  kKeepExisting,  // an existing target keeps its permission bits; a new one gets the given mode
  kAlways,        // the target gets the given mode, existing or not
};

// Replaces (or creates) path with exactly bytes. Throws std::system_error on
// any failure; then the temporary file is removed and path is as it was.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes, FileMode mode,
                           ModeRule rule = ModeRule::kKeepExisting);

// Creates path with exactly bytes and the given mode, the same way, but only
// when nothing stands at path yet: returns false and leaves path alone when
// something does. Throws std::system_error on any other failure.
bool CreateFileAtomically(const std::string& path, std::string_view bytes, FileMode mode);

}  // namespace brv::platform
