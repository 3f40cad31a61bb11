#include "platform/file_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace brv::platform {
namespace {

std::uint32_t AttributesOf(int folderFd, const char* name) {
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

class Folder {
 public:
  explicit Folder(DIR* dir) : dir_(dir) {}
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    if (dir_ != nullptr) closedir(dir_);
  }
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

}  // namespace

std::vector<FolderEntry> FindEntries(const std::string& folder, std::string_view pattern) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return {};
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open folder " + folder);
  Folder dir(fdopendir(fd));
  if (dir.get() == nullptr) {
    const int error = errno;
    close(fd);
    throw std::system_error(error, std::generic_category(), "list " + folder);
  }
  std::vector<FolderEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) break;
    if (MatchesWildcard(pattern, entry->d_name))
      entries.push_back({entry->d_name, AttributesOf(dirfd(dir.get()), entry->d_name)});
  }
  if (errno != 0) throw std::system_error(errno, std::generic_category(), "list " + folder);
  return entries;
}

bool DeleteAsFile(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

}  // namespace brv::platform
