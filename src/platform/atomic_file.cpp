/*
 * Writes whole files through a NewFile made in the target's own folder: the bytes go in first, and
 * the target's name comes into play only at the commit. The overloads that take a path open its
 * folder once and then work from that handle. A failed write leaves as std::system_error before
 * any commit.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "platform/posix_files.h"

namespace brv::platform {
namespace {

[[noreturn]] void Fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

std::uint32_t ModeFor(const FolderHandle& folder, const std::string& name, std::uint32_t mode, ModeRule rule) {
  struct stat info {};
  // A link at name is looked at itself and fails the regular-file test, so its target's
  // permissions are not taken over.
  if (rule == ModeRule::kKeepExisting && fstatat(FolderDescriptor(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(info.st_mode))
    return info.st_mode & 07777;
  return mode;
}

void WriteWhole(NewFile& file, std::string_view bytes, const std::string& name) {
  // EIO steps in when errno is 0, so the exception never carries the code for success.
  if (!file.Write(bytes)) Fail(errno != 0 ? errno : EIO, "write " + name);
}

}  // namespace

void ReplaceFileAtomically(const FolderHandle& folder, const std::string& name, std::string_view bytes,
                           std::uint32_t mode, ModeRule rule) {
  NewFile file(folder);
  WriteWhole(file, bytes, name);
  file.Commit(name, ModeFor(folder, name, mode, rule), /*flush=*/true);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::uint32_t mode, ModeRule rule) {
  ReplaceFileAtomically(FolderHandle::Open(FolderOfPath(path)), NameOfPath(path), bytes, mode, rule);
}

bool CreateFileAtomically(const std::string& path, std::string_view bytes, std::uint32_t mode) {
  const FolderHandle folder = FolderHandle::Open(FolderOfPath(path));
  const std::string name = NameOfPath(path);
  NewFile file(folder);
  WriteWhole(file, bytes, name);
  return file.CommitIfAbsent(name, mode, /*flush=*/true);
}

}  // namespace brv::platform
