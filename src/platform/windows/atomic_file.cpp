#include "platform/atomic_file.h"

#include <cerrno>
#include <system_error>

namespace brv::platform {
namespace {

// The permission bits are not used on Windows: a file takes the access rules
// of its folder. The new file is flushed to the disk and then renamed over
// the name in one step, so a crash leaves the old file or the new one, whole.
void WriteWhole(NewFile& file, std::string_view bytes, const std::string& name) {
  if (!file.Write(bytes)) throw std::system_error(EIO, std::generic_category(), "write " + name);
}

}  // namespace

void ReplaceFileAtomically(const FolderHandle& folder, const std::string& name, std::string_view bytes,
                           std::uint32_t mode, ModeRule) {
  NewFile file(folder);
  WriteWhole(file, bytes, name);
  file.Commit(name, mode, /*flush=*/true);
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
