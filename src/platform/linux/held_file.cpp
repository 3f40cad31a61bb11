#include "platform/held_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

#include "platform/linux/posix_files.h"

namespace brv::platform {
namespace {

void IgnoreLeaseBreak(int) {}

// The kernel tells a lease holder of a pending writer with SIGIO, whose default
// action ends the process. A handler (not SIG_IGN, which a started game would
// inherit) keeps the launcher alive; the writer then waits for the lease-break
// time while the launcher keeps the file.
void InstallLeaseBreakHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = IgnoreLeaseBreak;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGIO, &action, nullptr);
  });
}

[[noreturn]] void Fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
  if (this != &other) {
    if (valid()) close(static_cast<int>(file_));
    file_ = other.file_;
    size_ = other.size_;
    other.file_ = kNoFile;
  }
  return *this;
}

HeldFile::~HeldFile() {
  if (valid()) close(static_cast<int>(file_));
}

NativeFile HeldFile::release() {
  const NativeFile file = file_;
  file_ = kNoFile;
  return file;
}

std::size_t HeldFile::Read(char* buffer, std::size_t count) const {
  for (;;) {
    const ssize_t got = read(static_cast<int>(file_), buffer, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) Fail(errno, "read");
  }
}

long long HeldFile::Position() const {
  const off_t position = lseek(static_cast<int>(file_), 0, SEEK_CUR);
  if (position < 0) Fail(errno, "seek");
  return position;
}

void HeldFile::Seek(long long position) {
  if (lseek(static_cast<int>(file_), static_cast<off_t>(position), SEEK_SET) < 0) Fail(errno, "seek");
}

HeldFile OpenDenyingWriters(const std::string& path) { return OpenDenyingWritersAt(AT_FDCWD, path, true); }

HeldFile OpenDenyingWritersAt(int folderFd, const std::string& path, bool followLink) {
  InstallLeaseBreakHandler();
  // O_NONBLOCK: a pipe standing at the path must not stall the open; reads
  // of regular files are not affected by it.
  const int noFollow = followLink ? 0 : O_NOFOLLOW;
  HeldFile file(openat(folderFd, path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noFollow));
  if (!file.valid()) Fail(errno, "open " + path);
  struct stat info {};
  if (fstat(static_cast<int>(file.native()), &info) != 0) Fail(errno, "stat " + path);
  if (!S_ISREG(info.st_mode)) Fail(EISDIR, "not a regular file: " + path);
  file = HeldFile(file.release(), info.st_size);

  if (fcntl(static_cast<int>(file.native()), F_SETLEASE, F_RDLCK) == 0) return file;
  if (errno == EAGAIN || errno == EBUSY) Fail(EBUSY, "open for writing elsewhere: " + path);
  // Leases refused here: fall back to a shared advisory lock.
  if (flock(static_cast<int>(file.native()), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    Fail(EBUSY, "locked elsewhere: " + path);
  return file;
}

void AdviseSequential(const HeldFile& file) {
  posix_fadvise(static_cast<int>(file.native()), 0, 0, POSIX_FADV_SEQUENTIAL);
}

}  // namespace brv::platform
