/*
 * Lists a folder by wildcard and turns file modes into the classic attribute bits. FindEntries
 * opens the folder and leaves the listing to the handle; AttributesAt works relative to an open
 * folder descriptor, and MatchesWildcard needs the names alone.
 */
#include "platform/file_entries.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "platform/folder_handle.h"
#include "platform/posix_files.h"

namespace brv::platform {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchFrom(std::string_view pattern, std::string_view name) {
  // Classic greedy matching with one back-track point for the last "*".
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // The star is tested before the literal comparison, or a "*" within the name would use it up
    // as a plain character.
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // The last star takes one more character and matching resumes behind it: "a*bc" on "abbc"
      // fails at the second "b", restarts there and succeeds.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::uint32_t AttributesAt(int folderFd, const char* name) {
  struct stat info {};
  if (fstatat(folderFd, name, &info, 0) != 0) return 0;  // vanished, or a dangling link
  std::uint32_t attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes = kAttributeDirectory;
  else if (S_ISREG(info.st_mode)) attributes = kAttributeArchive;
  else return 0;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  if (name[0] == '.') attributes |= kAttributeHidden;
  return attributes;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (MatchFrom(pattern, name)) return true;
  // "*.*" first fails on "readme" for want of a dot; cut to "*", it matches.
  return pattern.ends_with(".*") && MatchFrom(pattern.substr(0, pattern.size() - 2), name);
}

std::vector<FolderEntry> FindEntries(const std::string& folder, std::string_view pattern) {
  FolderHandle handle;
  try {
    handle = FolderHandle::Open(folder);
  } catch (const std::system_error& e) {
    // Other errors, such as a refused permission, go on to the caller instead of looking like an
    // empty folder.
    if (e.code().value() == ENOENT || e.code().value() == ENOTDIR) return {};
    throw;
  }
  return handle.Find(pattern);
}

}  // namespace brv::platform
