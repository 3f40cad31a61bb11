#include "platform/atomic_file.h"

#include "platform/windows/temporary_file.h"

namespace brv::platform {
namespace {

// Writes bytes beside path, flushes them to the disk, and moves the file into
// path's place in one step (MoveFileExW, write-through): a crash leaves the
// old file or the new one, whole. A kill while writing may leave the
// temporary file (". name .pid-n"), never a damaged target. The permission
// bits are not used: the file takes the access rules of its folder.
bool WriteAndMove(const std::string& path, std::string_view bytes, bool replace) {
  windows::TemporaryFile temporary(path, L".", L".");
  temporary.Write(bytes);
  temporary.Flush();
  return temporary.MoveOverTarget(replace);
}

}  // namespace

void ReplaceFileAtomically(const std::string& path, std::string_view bytes, FileMode, ModeRule) {
  WriteAndMove(path, bytes, true);
}

bool CreateFileAtomically(const std::string& path, std::string_view bytes, FileMode) {
  if (GetFileAttributesW(windows::WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  return WriteAndMove(path, bytes, false);
}

}  // namespace brv::platform
