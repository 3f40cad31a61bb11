#include "platform/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/folder_names.h"
#include "platform/linux/posix_files.h"
#include "platform/whole_file.h"

namespace brv::platform {
namespace {

[[noreturn]] void Fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// Why a level could not be opened as a folder without following a link.
int ClassifyOpenError(int folderFd, const std::string& name, int error) {
  struct stat info {};
  if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return error;
  if (S_ISLNK(info.st_mode)) return ELOOP;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  return error;
}

int OpenLevel(int folderFd, const std::string& name) {
  const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) Fail(ClassifyOpenError(folderFd, name, errno), "open folder " + name);
  return fd;
}

// The process's umask, read where it can be without changing it (setting it
// for a moment would give files that other threads create meanwhile the
// wrong mode); the old way only when the kernel does not say.
std::uint32_t ProcessUmask() {
  if (const auto status = ReadFileIfPresent("/proc/self/status")) {
    const std::size_t at = status->find("\nUmask:");
    if (at != std::string::npos) return static_cast<std::uint32_t>(std::stoul(status->substr(at + 7), nullptr, 8));
  }
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

struct FolderHandle::Impl {
  explicit Impl(int descriptor) : fd(descriptor) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (fd >= 0) close(fd);
  }
  int fd;
};

int FolderDescriptor(const FolderHandle& folder) { return folder.impl().fd; }

void FolderHandle::ImplDeleter::operator()(Impl* impl) const { delete impl; }
FolderHandle::FolderHandle(std::unique_ptr<Impl> impl) : impl_(impl.release()) {}

FolderHandle::Identity FolderHandle::identity() const {
  struct stat info {};
  if (fstat(impl_->fd, &info) != 0) Fail(errno, "stat folder");
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

FolderHandle FolderHandle::Open(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(errno, "open folder " + path);
  return FolderHandle(std::make_unique<Impl>(fd));
}

FolderHandle FolderHandle::OpenFolder(std::string_view relative) const {
  const std::vector<std::string> levels = LevelsOf(relative);
  int fd = dup(impl_->fd);
  if (fd < 0) Fail(errno, "open folder");
  auto current = std::make_unique<Impl>(fd);
  for (const std::string& level : levels) current = std::make_unique<Impl>(OpenLevel(current->fd, level));
  return FolderHandle(std::move(current));
}

bool FolderHandle::MakeFolder(const std::string& name) const {
  mkdirat(impl_->fd, name.c_str(), 0755);  // an existing entry: looked at below
  struct stat info {};
  return fstatat(impl_->fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

std::vector<FolderEntry> FolderHandle::Find(std::string_view pattern) const {
  const int fd = openat(impl_->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(errno, "list folder");
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    close(fd);
    Fail(error, "list folder");
  }
  std::vector<FolderEntry> entries;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    if (MatchesWildcard(pattern, entry->d_name))
      entries.push_back({entry->d_name, AttributesAt(dirfd(dir), entry->d_name)});
  }
  closedir(dir);
  if (error != 0) Fail(error, "list folder");
  return entries;
}

bool FolderHandle::DeleteAsFile(const std::string& name) const {
  return unlinkat(impl_->fd, name.c_str(), 0) == 0 || errno == ENOENT;
}

HeldFile FolderHandle::OpenDenyingWriters(const std::string& name) const {
  return OpenDenyingWritersAt(impl_->fd, name, /*followLink=*/false);
}

bool FolderHandle::MakeExecutable(const std::string& name) const {
  const int fd = openat(impl_->fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool done = false;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    mode_t mode = info.st_mode & 07777;
    if (mode & S_IRUSR) mode |= S_IXUSR;
    if (mode & S_IRGRP) mode |= S_IXGRP;
    if (mode & S_IROTH) mode |= S_IXOTH;
    done = fchmod(fd, mode) == 0;
  }
  close(fd);
  return done;
}

FolderHandle OpenFolderBeneath(const std::string& root, const std::string& path) {
  if (path.compare(0, root.size(), root) != 0) Fail(EXDEV, path + " is not beneath " + root);
  return FolderHandle::Open(root).OpenFolder(std::string_view(path).substr(root.size()));
}

// The file is created unnamed (O_TMPFILE) where the file system allows, and
// linked under a temporary name only when it is complete: a process killed
// while writing then leaves nothing behind. Elsewhere it carries its
// temporary name from the start.
struct NewFile::Impl {
  int folderFd;
  int fd = -1;
  std::string temporaryName;  // empty while the file has no name

  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  void Unname() {
    if (!temporaryName.empty()) unlinkat(folderFd, temporaryName.c_str(), 0);
    temporaryName.clear();
  }

  void CreateNamed() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = NewTemporaryName();
      fd = openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        temporaryName = name;
        return;
      }
      if (errno != EEXIST) Fail(errno, "create a file");
    }
    Fail(EEXIST, "create a file");
  }

  // Gives the unnamed file a temporary name; a named one keeps its own.
  void GiveName() {
    if (!temporaryName.empty()) return;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = NewTemporaryName();
      if (linkat(AT_FDCWD, self.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporaryName = name;
        return;
      }
      if (errno != EEXIST) Fail(errno, "name a new file");
    }
    Fail(EEXIST, "name a new file");
  }

  // Mode, flush, name and close: what both commits do before the last step.
  void Finish(std::uint32_t mode, bool flush) {
    if (fchmod(fd, static_cast<mode_t>(mode)) != 0) Fail(errno, "set the mode of a new file");
    if (flush && fsync(fd) != 0) Fail(errno, "flush a new file");
    GiveName();
    const int closing = fd;
    fd = -1;
    if (close(closing) != 0) Fail(errno, "close a new file");
  }

  // After a rename the folder's entry must reach the disk too. A folder that
  // cannot be flushed (some file systems refuse) does not undo the rename.
  void FlushFolder(bool flush) const {
    if (flush) fsync(folderFd);
  }
};

NewFile::NewFile(const FolderHandle& folder) : impl_(std::make_unique<Impl>()) {
  impl_->folderFd = FolderDescriptor(folder);
  impl_->fd = openat(impl_->folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (impl_->fd >= 0) return;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail(errno, "create a file");
  impl_->CreateNamed();
}

NewFile::~NewFile() {
  impl_->Close();
  impl_->Unname();
}

bool NewFile::Write(std::string_view bytes) {
  return WriteAll(impl_->fd, bytes);
}

void NewFile::Commit(const std::string& name, std::uint32_t mode, bool flush) {
  impl_->Finish(mode, flush);
  if (renameat(impl_->folderFd, impl_->temporaryName.c_str(), impl_->folderFd, name.c_str()) != 0)
    Fail(errno, "replace " + name);
  impl_->temporaryName.clear();
  impl_->FlushFolder(flush);
}

bool NewFile::CommitIfAbsent(const std::string& name, std::uint32_t mode, bool flush) {
  if (impl_->temporaryName.empty()) {
    // An unnamed file is linked under name at once: one change of the
    // folder instead of a temporary name, a link and an unlink.
    if (fchmod(impl_->fd, static_cast<mode_t>(mode)) != 0) Fail(errno, "set the mode of a new file");
    if (flush && fsync(impl_->fd) != 0) Fail(errno, "flush a new file");
    const std::string self = "/proc/self/fd/" + std::to_string(impl_->fd);
    if (linkat(AT_FDCWD, self.c_str(), impl_->folderFd, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) return false;
      Fail(errno, "create " + name);
    }
    const int closing = impl_->fd;
    impl_->fd = -1;
    if (close(closing) != 0) Fail(errno, "close a new file");
    impl_->FlushFolder(flush);
    return true;
  }
  impl_->Finish(mode, flush);
  // link, unlike rename, never replaces what stands at name.
  if (linkat(impl_->folderFd, impl_->temporaryName.c_str(), impl_->folderFd, name.c_str(), 0) != 0) {
    if (errno == EEXIST) return false;
    Fail(errno, "create " + name);
  }
  impl_->FlushFolder(flush);
  return true;  // the temporary name goes away with this object
}

struct PartialFile::Impl {
  int folderFd = -1;
  int fd = -1;
  std::string name;
  std::int64_t initialSize = 0;
};

PartialFile::PartialFile(const FolderHandle& folder, const std::string& partialName)
    : impl_(std::make_unique<Impl>()) {
  impl_->folderFd = FolderDescriptor(folder);
  impl_->name = partialName;
  // Not blocking: a pipe planted there must not hold the transfer.
  impl_->fd = openat(impl_->folderFd, partialName.c_str(),
                     O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (impl_->fd < 0) Fail(errno, "open " + partialName);
  struct stat info {};
  const bool read = fstat(impl_->fd, &info) == 0;
  if (!read || !S_ISREG(info.st_mode)) {
    const int error = read ? EINVAL : errno;
    close(impl_->fd);
    impl_->fd = -1;
    Fail(error, "open " + partialName);
  }
  impl_->initialSize = static_cast<std::int64_t>(info.st_size);
}

PartialFile::~PartialFile() {
  if (impl_->fd >= 0) close(impl_->fd);
}

std::int64_t PartialFile::initialSize() const { return impl_->initialSize; }

bool PartialFile::Write(std::string_view bytes) {
  return WriteAll(impl_->fd, bytes);
}

bool PartialFile::Truncate() { return ftruncate(impl_->fd, 0) == 0; }

void PartialFile::Commit(const std::string& name, std::uint32_t mode, bool flush) {
  if (fchmod(impl_->fd, static_cast<mode_t>(mode)) != 0) Fail(errno, "set the mode of " + impl_->name);
  if (flush && fsync(impl_->fd) != 0) Fail(errno, "flush " + impl_->name);
  const int closing = impl_->fd;
  impl_->fd = -1;
  if (close(closing) != 0) Fail(errno, "close " + impl_->name);
  if (renameat(impl_->folderFd, impl_->name.c_str(), impl_->folderFd, name.c_str()) != 0)
    Fail(errno, "replace " + name);
  if (flush) fsync(impl_->folderFd);
}

void DeleteTemporaryFiles(const FolderHandle& folder, const std::set<std::string>& keep) noexcept {
  try {
    for (const FolderEntry& entry : folder.Find("*")) {
      if (!IsTemporaryName(entry.name) || keep.count(entry.name) != 0) continue;
      struct stat info {};
      if (fstatat(FolderDescriptor(folder), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(info.st_mode))
        folder.DeleteAsFile(entry.name);
    }
  } catch (const std::exception&) {
    // A folder that cannot be listed keeps what it has.
  }
}

std::uint32_t DefaultFileMode() {
  static const std::uint32_t mode = 0666 & ~ProcessUmask();
  return mode;
}

std::optional<std::uint32_t> ExistingFileMode(const FolderHandle& folder, const std::string& name) {
  struct stat info {};
  if (fstatat(FolderDescriptor(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return info.st_mode & 07777;
}

}  // namespace brv::platform
