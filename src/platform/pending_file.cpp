/*
 * Writes to a uniquely named file beside the target and renames it over the target on Commit. The
 * descriptor and path in Impl tell the destructor what is left to clean up; Write must come before
 * Commit, which closes the descriptor.
 */
#include "platform/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace brv::platform {
namespace {

[[noreturn]] void Fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// The mask can be read only by setting it, so it is put back at once; a mask of 022 gives 0644.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

struct PendingFile::Impl {
  int fd = -1;
  std::string path;  // empty once renamed
  std::string target;
};

PendingFile::PendingFile(const std::string& target) : impl_(std::make_unique<Impl>()) {
  std::string pattern = target + ".part.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  impl_->fd = mkostemp(name.data(), O_CLOEXEC);
  if (impl_->fd < 0) Fail(errno, "create beside " + target);
  impl_->path = name.data();
  impl_->target = target;
}

PendingFile::~PendingFile() {
  if (impl_->fd >= 0) close(impl_->fd);
  if (!impl_->path.empty()) unlink(impl_->path.c_str());
}

void PendingFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(impl_->fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : EIO, "write " + impl_->path);
    // One write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PendingFile::Commit() {
  // mkostemp makes the file with mode 0600, so the rights are set before the target's name points
  // to it.
  const bool modeSet = fchmod(impl_->fd, NewFileMode()) == 0;
  int error = modeSet ? 0 : errno;
  if (close(impl_->fd) != 0 && error == 0) error = errno;
  // Cleared before Fail can throw, so the destructor does not close the descriptor a second time.
  impl_->fd = -1;
  if (error == 0 && rename(impl_->path.c_str(), impl_->target.c_str()) != 0) error = errno;
  if (error != 0) Fail(error, "rename to " + impl_->target);
  impl_->path.clear();
}

}  // namespace brv::platform
