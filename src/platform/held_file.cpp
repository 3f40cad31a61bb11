#include "platform/held_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

#include "platform/posix_files.h"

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
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

HeldFile::~HeldFile() {
  if (fd_ >= 0) close(fd_);
}

int HeldFile::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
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
  if (fstat(file.fd(), &info) != 0) Fail(errno, "stat " + path);
  if (!S_ISREG(info.st_mode)) Fail(EISDIR, "not a regular file: " + path);
  file = HeldFile(file.release(), info.st_size);

  if (fcntl(file.fd(), F_SETLEASE, F_RDLCK) == 0) return file;
  if (errno == EAGAIN || errno == EBUSY) Fail(EBUSY, "open for writing elsewhere: " + path);
  // Leases refused here: fall back to a shared advisory lock.
  if (flock(file.fd(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    Fail(EBUSY, "locked elsewhere: " + path);
  return file;
}

void AdviseSequential(int fd) { posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL); }

}  // namespace brv::platform
