#pragma once
// Folder listings with the classic file attributes (those of a Windows file
// search), which the launcher's folder checks read on both systems.
//
// Attributes: a folder is 0x10 (directory), a regular file 0x20 (archive); one
// that its owner may not write adds 0x01 (read-only), a name starting with "."
// adds 0x02 (hidden). Sockets, pipes and devices carry none of these bits. A
// symbolic link counts as what it points to; a dangling one carries no bits.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brv::platform {

inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeHidden = 0x02;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeArchive = 0x20;
// The six classic bits: read-only, hidden, system, volume label, directory, archive.
inline constexpr std::uint32_t kClassicAttributeMask = 0x3F;

struct FolderEntry {
  std::string name;
  std::uint32_t attributes = 0;
};

// The entries of folder whose names match pattern (MatchesWildcard), "." and
// ".." included, in the order the file system gives them. A folder that does
// not exist, or a file where the folder should be, gives no entries. Throws
// std::system_error when the folder cannot be read.
std::vector<FolderEntry> FindEntries(const std::string& folder, std::string_view pattern);

// The Windows file-search wildcard rules: "*" any run of characters, "?" one
// character, letter case (ASCII) ignored; a pattern ending in ".*" also
// matches names without that dot, so "*.*" matches every name.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace brv::platform
