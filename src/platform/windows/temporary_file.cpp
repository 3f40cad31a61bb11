/*
 * Creates a uniquely named file in the target's own folder, takes the writes and finally renames
 * it onto the target. Sharing the folder keeps both names on one volume, which the move needs
 * because it does not allow copying. A non-empty path_ means that a file is left to delete: the
 * constructor sets it, a successful move clears it and the destructor acts on it.
 */
#include "platform/windows/temporary_file.h"

#include <atomic>

namespace brv::platform::windows {
namespace {

std::wstring FolderPart(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\");
  // The backslash is kept, so a name can be appended directly; a bare file name gives an empty
  // folder.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring NamePart(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& target, std::wstring_view prefix, std::wstring_view suffix)
    : target_(WidePath(target)) {
  // The counter separates files within this process, the process id separates processes.
  static std::atomic<unsigned> counter{0};
  const std::wstring stem = FolderPart(target_) + std::wstring(prefix) + NamePart(target_) + std::wstring(suffix);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Target "C:\saves\a.dat" with suffix ".part." in process 812 may give
    // "C:\saves\a.dat.part.812-0".
    const std::wstring candidate =
        stem + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
    // Not inherited by started programs; nobody may write or delete it meanwhile.
    file_.reset(CreateFileW(candidate.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file_.valid()) {
      path_ = candidate;
      return;
    }
    // Only a taken name is worth another number; other errors would just repeat.
    if (GetLastError() != ERROR_FILE_EXISTS) ThrowSystemError(GetLastError(), "create beside " + target);
  }
  ThrowSystemError(ERROR_FILE_EXISTS, "create beside " + target);
}

TemporaryFile::~TemporaryFile() {
  // Closed first, because the open handle does not share deletion.
  file_.reset();
  if (!path_.empty()) DeleteFileW(path_.c_str());
}

void TemporaryFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // Pieces of at most 1 GiB fit the DWORD count.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(file_.get(), bytes.data(), piece, &wrote, nullptr) || wrote == 0)
      ThrowSystemError(GetLastError(), "write " + Narrow(path_));
    bytes.remove_prefix(wrote);
  }
}

void TemporaryFile::Flush() {
  if (!FlushFileBuffers(file_.get())) ThrowSystemError(GetLastError(), "flush " + Narrow(path_));
}

bool TemporaryFile::MoveOverTarget(bool replace) {
  // The open handle would block the rename. No Write or Flush may follow this call.
  file_.reset();
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExW(path_.c_str(), target_.c_str(), flags)) {
    const DWORD error = GetLastError();
    // path_ stays set, so the destructor still deletes the temporary file.
    if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) return false;
    ThrowSystemError(error, "rename to " + Narrow(target_));
  }
  path_.clear();
  return true;
}

}  // namespace brv::platform::windows
