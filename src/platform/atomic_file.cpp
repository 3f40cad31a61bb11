#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace brv::platform {
namespace {

[[noreturn]] void Fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary file beside the target, removed again unless Commit was called.
// Where the file system allows, it is written unnamed (O_TMPFILE) and named
// only once it is complete and on disk: a process killed while writing then
// leaves nothing behind.
class TempFile {
 public:
  explicit TempFile(const std::string& target) : prefix_(FolderOf(target) + "/." + NameOf(target) + ".") {
    fd_ = open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ >= 0) return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail(errno, "create a temporary file beside " + target);
    std::string pattern = prefix_ + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) Fail(errno, "create a temporary file beside " + target);
    path_ = name.data();
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !path_.empty()) unlink(path_.c_str());
  }

  // Writes every byte, sets the mode, flushes to disk, names the file if it
  // has no name yet, and closes it. Gives the file's path.
  const std::string& WriteAndClose(std::string_view bytes, FileMode mode) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = write(fd_, bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) Fail(errno, "write " + prefix_);
      if (wrote == 0) Fail(EIO, "write " + prefix_);
      done += static_cast<std::size_t>(wrote);
    }
    if (fchmod(fd_, mode) != 0) Fail(errno, "chmod " + prefix_);
    if (fsync(fd_) != 0) Fail(errno, "flush " + prefix_);
    if (path_.empty()) GiveName();
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) Fail(errno, "close " + path_);
    return path_;
  }

  void Commit() { committed_ = true; }

 private:
  void GiveName() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string candidate = prefix_ + std::to_string(getpid()) + "-" + std::to_string(counter++);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        path_ = candidate;
        return;
      }
      if (errno != EEXIST) Fail(errno, "name " + candidate);
    }
    Fail(EEXIST, "name a temporary file " + prefix_);
  }

  std::string prefix_;
  std::string path_;  // empty while the file has no name
  int fd_ = -1;
  bool committed_ = false;
};

// After a rename the folder's entry must reach the disk too. A folder that
// cannot be flushed (some file systems refuse) does not undo the rename.
void FlushFolderOf(const std::string& path) {
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

mode_t ModeFor(const std::string& path, FileMode mode, ModeRule rule) {
  struct stat info {};
  if (rule == ModeRule::kKeepExisting && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    return info.st_mode & 07777;
  return mode;
}

}  // namespace

void ReplaceFileAtomically(const std::string& path, std::string_view bytes, FileMode mode, ModeRule rule) {
  TempFile temp(path);
  const std::string& written = temp.WriteAndClose(bytes, ModeFor(path, mode, rule));
  if (rename(written.c_str(), path.c_str()) != 0) Fail(errno, "replace " + path);
  temp.Commit();
  FlushFolderOf(path);
}

bool CreateFileAtomically(const std::string& path, std::string_view bytes, FileMode mode) {
  TempFile temp(path);
  const std::string& written = temp.WriteAndClose(bytes, mode);
  // link, unlike rename, never replaces what stands at path.
  if (link(written.c_str(), path.c_str()) != 0) {
    if (errno == EEXIST) return false;
    Fail(errno, "create " + path);
  }
  FlushFolderOf(path);
  return true;  // the temporary name goes away with temp
}

}  // namespace brv::platform
