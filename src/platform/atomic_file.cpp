#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
class TempFile {
 public:
  explicit TempFile(const std::string& target) {
    std::string pattern = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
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
    if (!committed_) unlink(path_.c_str());
  }

  const std::string& path() const { return path_; }

  // Writes every byte, sets the mode, flushes to disk and closes.
  void WriteAndClose(std::string_view bytes, mode_t mode) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = write(fd_, bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) Fail(errno, "write " + path_);
      if (wrote == 0) Fail(EIO, "write " + path_);
      done += static_cast<std::size_t>(wrote);
    }
    if (fchmod(fd_, mode) != 0) Fail(errno, "chmod " + path_);
    if (fsync(fd_) != 0) Fail(errno, "flush " + path_);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) Fail(errno, "close " + path_);
  }

  void Commit() { committed_ = true; }

 private:
  std::string path_;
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

mode_t ModeFor(const std::string& path, mode_t mode, ModeRule rule) {
  struct stat info {};
  if (rule == ModeRule::kKeepExisting && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    return info.st_mode & 07777;
  return mode;
}

}  // namespace

void ReplaceFileAtomically(const std::string& path, std::string_view bytes, mode_t mode, ModeRule rule) {
  TempFile temp(path);
  temp.WriteAndClose(bytes, ModeFor(path, mode, rule));
  if (rename(temp.path().c_str(), path.c_str()) != 0) Fail(errno, "replace " + path);
  temp.Commit();
  FlushFolderOf(path);
}

bool CreateFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
  TempFile temp(path);
  temp.WriteAndClose(bytes, mode);
  // link, unlike rename, never replaces what stands at path.
  if (link(temp.path().c_str(), path.c_str()) != 0) {
    if (errno == EEXIST) return false;
    Fail(errno, "create " + path);
  }
  FlushFolderOf(path);
  return true;  // the temporary name goes away with temp
}

}  // namespace brv::platform
