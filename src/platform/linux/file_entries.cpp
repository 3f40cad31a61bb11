#include "platform/file_entries.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "platform/folder_handle.h"
#include "platform/linux/posix_files.h"

namespace brv::platform {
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

std::vector<FolderEntry> FindEntries(const std::string& folder, std::string_view pattern) {
  FolderHandle handle;
  try {
    handle = FolderHandle::Open(folder);
  } catch (const std::system_error& e) {
    if (e.code().value() == ENOENT || e.code().value() == ENOTDIR) return {};
    throw;
  }
  return handle.Find(pattern);
}

}  // namespace brv::platform
