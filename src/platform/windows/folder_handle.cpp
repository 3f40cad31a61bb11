#include "platform/folder_handle.h"

#include <windows.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "platform/folder_names.h"
#include "platform/windows/file_facts.h"
#include "platform/windows/wide_text.h"

namespace brv::platform {
namespace {

[[noreturn]] void Fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// The generic error for a system error, as every error of folder_handle.h is.
[[noreturn]] void FailWith(DWORD code, const std::string& what) {
  const std::error_code error = windows::ErrorCodeOf(code);
  Fail(error.category() == std::generic_category() ? error.value() : EIO, what);
}

// A folder held open while the object lives. It is opened without
// FILE_SHARE_DELETE, so that nobody can rename it, delete it or put a link in
// its place meanwhile: a path through held folders reaches what they held.
windows::UniqueHandle OpenFolderHandle(const std::wstring& path, bool followLink) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return windows::UniqueHandle(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr));
}

windows::FileFacts FactsOf(HANDLE handle, const std::string& what) {
  windows::FileFacts facts;
  if (!windows::FactsOf(handle, facts)) FailWith(GetLastError(), what);
  return facts;
}

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
bool IsFolderAttribute(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// A name of an entry of a folder: one level, never a path.
void CheckName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos)
    Fail(EINVAL, "not a name in a folder: " + name);
}

}  // namespace

struct FolderHandle::Impl {
  std::wstring path;                      // the folder's full path, ending in "\"
  std::vector<windows::UniqueHandle> held;  // this folder and every level below the root it was reached by
  // Asked once: a held folder stays the same folder, and the question costs a
  // round trip to the mount manager under Wine.
  mutable std::optional<Identity> identity;

  std::wstring EntryPath(const std::string& name) const {
    CheckName(name);
    return path + windows::Wide(name);
  }
};

void FolderHandle::ImplDeleter::operator()(Impl* impl) const { delete impl; }
FolderHandle::FolderHandle(std::unique_ptr<Impl> impl) : impl_(impl.release()) {}

FolderHandle::Identity FolderHandle::identity() const {
  if (!impl_->identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(impl_->held.back().get(), &info)) FailWith(GetLastError(), "identify a folder");
    impl_->identity = Identity{info.dwVolumeSerialNumber,
                               (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  }
  return *impl_->identity;
}

FolderHandle FolderHandle::Open(const std::string& path) {
  std::wstring wide = windows::WidePath(path);
  if (wide.empty()) wide = L".";
  windows::UniqueHandle handle = OpenFolderHandle(wide, /*followLink=*/true);
  if (!handle.valid()) FailWith(GetLastError(), "open folder " + path);
  if (!IsFolderAttribute(FactsOf(handle.get(), path).attributes)) Fail(ENOTDIR, "not a folder: " + path);
  auto impl = std::make_unique<Impl>();
  // The full path of what was opened (through links, as asked).
  wchar_t full[32768];
  const DWORD length = GetFullPathNameW(wide.c_str(), 32768, full, nullptr);
  if (length == 0 || length >= 32768) FailWith(GetLastError(), "open folder " + path);
  impl->path.assign(full, length);
  if (impl->path.back() != L'\\') impl->path += L'\\';
  impl->held.push_back(std::move(handle));
  return FolderHandle(std::move(impl));
}

FolderHandle FolderHandle::OpenFolder(std::string_view relative) const {
  auto current = std::make_unique<Impl>();
  current->path = impl_->path;
  // The first handle again, so that the new object holds its own.
  windows::UniqueHandle self;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), impl_->held.back().get(), GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    FailWith(GetLastError(), "open folder");
  current->held.emplace_back(copy);
  for (const std::string& level : LevelsOf(relative)) {
    const std::wstring path = current->path + windows::Wide(level);
    // The level itself, never what a link at it points to. The entry's own
    // attributes tell a link first (Wine shows a link of the host's file
    // system so, while it opens what the link points to).
    const DWORD own = GetFileAttributesW(path.c_str());
    if (own != INVALID_FILE_ATTRIBUTES && IsLink(own)) Fail(ELOOP, "a link: " + level);
    windows::UniqueHandle handle = OpenFolderHandle(path, /*followLink=*/false);
    if (!handle.valid()) {
      const DWORD error = GetLastError();
      const DWORD attributes = GetFileAttributesW(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && IsLink(attributes)) Fail(ELOOP, "a link: " + level);
      if (attributes != INVALID_FILE_ATTRIBUTES && !IsFolderAttribute(attributes)) Fail(ENOTDIR, "not a folder: " + level);
      FailWith(error, "open folder " + level);
    }
    const DWORD attributes = FactsOf(handle.get(), level).attributes;
    if (IsLink(attributes)) Fail(ELOOP, "a link: " + level);
    if (!IsFolderAttribute(attributes)) Fail(ENOTDIR, "not a folder: " + level);
    current->held.push_back(std::move(handle));
    current->path = path + L"\\";
  }
  return FolderHandle(std::move(current));
}

bool FolderHandle::MakeFolder(const std::string& name) const {
  const std::wstring path = impl_->EntryPath(name);
  CreateDirectoryW(path.c_str(), nullptr);  // an existing entry: looked at below
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && IsFolderAttribute(attributes) && !IsLink(attributes);
}

std::vector<FolderEntry> FolderHandle::Find(std::string_view pattern) const {
  // The system lists every name and the pattern is matched here, by the same
  // rules on both platforms (the system's own matching also looks at short
  // names). A link carries the attributes of the link itself.
  const std::wstring query = impl_->path + L"*";
  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileExW(query.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) FailWith(GetLastError(), "list folder");
  std::vector<FolderEntry> entries;
  do {
    const std::string name = windows::Narrow(data.cFileName);
    if (MatchesWildcard(pattern, name)) entries.push_back({name, data.dwFileAttributes & kClassicAttributeMask});
  } while (FindNextFileW(search, &data));
  const DWORD error = GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) FailWith(error, "list folder");
  return entries;
}

bool FolderHandle::DeleteAsFile(const std::string& name) const {
  const std::wstring path = impl_->EntryPath(name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  // A folder is not deleted, nor is a link to a folder (a junction or a
  // symbolic link): removing one is safe on Windows, but Wine removes what a
  // link of the host's file system points to, so the launcher never tries.
  if (IsFolderAttribute(attributes) || (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  // A file is first replaced by an empty file of our own, which a rename does
  // to the entry itself (a link too, also under Wine, whose DeleteFileW would
  // delete what a host link points to); then that file is deleted. A
  // read-only file stays, as Windows keeps it.
  try {
    NewFile tomb(*this);
    tomb.Commit(name, DefaultFileMode(), /*flush=*/false);
  } catch (const std::system_error&) {
    return false;
  }
  return DeleteFileW(path.c_str()) != 0;
}

HeldFile FolderHandle::OpenDenyingWriters(const std::string& name) const {
  const std::wstring path = impl_->EntryPath(name);
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) FailWith(GetLastError(), "open " + name);
  HeldFile file(reinterpret_cast<NativeFile>(handle));
  const windows::FileFacts facts = FactsOf(handle, name);
  const DWORD own = GetFileAttributesW(path.c_str());
  if (IsLink(facts.attributes) || (own != INVALID_FILE_ATTRIBUTES && IsLink(own))) Fail(ELOOP, "a link: " + name);
  if (IsFolderAttribute(facts.attributes) || GetFileType(handle) != FILE_TYPE_DISK)
    Fail(EISDIR, "not a regular file: " + name);
  return HeldFile(file.release(), facts.size);
}

bool FolderHandle::MakeExecutable(const std::string& name) const {
  // Windows starts a program without an execute bit: a regular file that is
  // no link is all it takes.
  try {
    OpenDenyingWriters(name);
    return true;
  } catch (const std::system_error& error) {
    return error.code() == std::errc::device_or_resource_busy;  // a regular file, open elsewhere
  }
}

FolderHandle OpenFolderBeneath(const std::string& root, const std::string& path) {
  if (path.compare(0, root.size(), root) != 0) Fail(EXDEV, path + " is not beneath " + root);
  return FolderHandle::Open(root).OpenFolder(std::string_view(path).substr(root.size()));
}

namespace {

// Renames the open file (opened with DELETE access) to name in folder by its
// handle, which replaces the entry at name (a link too) and never follows
// it; false when replace is not set and something stands there. Throws
// std::system_error on any other failure.
bool RenameOpenFile(HANDLE file, const std::wstring& folder, const std::string& name, bool replace) {
  CheckName(name);
  const std::wstring target = folder + windows::Wide(name);
  const std::size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
  std::vector<unsigned char> storage(bytes, 0);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
  rename->ReplaceIfExists = replace ? TRUE : FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::copy(target.begin(), target.end(), rename->FileName);
  if (!SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(bytes))) {
    const DWORD error = GetLastError();
    if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) return false;
    FailWith(error, "replace " + name);
  }
  return true;
}

}  // namespace

// The new file carries a temporary name of the launcher's own from the start
// and is renamed by its handle when complete, which replaces the entry at the
// name (a link too) and never follows it.
struct NewFile::Impl {
  std::wstring folder;
  windows::UniqueHandle file;
  std::wstring temporaryPath;  // empty once renamed

  void Finish(bool flush) {
    if (flush && !FlushFileBuffers(file.get())) FailWith(GetLastError(), "flush a new file");
  }

  // Renames the open file to name; false when replace is not set and
  // something stands there.
  bool RenameTo(const std::string& name, bool replace) {
    if (!RenameOpenFile(file.get(), folder, name, replace)) return false;
    temporaryPath.clear();
    file.reset();
    return true;
  }
};

NewFile::NewFile(const FolderHandle& folder) : impl_(std::make_unique<Impl>()) {
  impl_->folder = folder.impl().path;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring path = impl_->folder + windows::Wide(NewTemporaryName());
    // DELETE access, for the rename by handle; no one else may write it.
    impl_->file.reset(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (impl_->file.valid()) {
      impl_->temporaryPath = path;
      return;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) FailWith(GetLastError(), "create a file");
  }
  Fail(EEXIST, "create a file");
}

NewFile::~NewFile() {
  impl_->file.reset();
  if (!impl_->temporaryPath.empty()) DeleteFileW(impl_->temporaryPath.c_str());
}

bool NewFile::Write(std::string_view bytes) {
  return windows::WriteAll(impl_->file.get(), bytes);
}

void NewFile::Commit(const std::string& name, std::uint32_t, bool flush) {
  impl_->Finish(flush);
  impl_->RenameTo(name, /*replace=*/true);
}

bool NewFile::CommitIfAbsent(const std::string& name, std::uint32_t, bool flush) {
  impl_->Finish(flush);
  return impl_->RenameTo(name, /*replace=*/false);
}

struct PartialFile::Impl {
  std::wstring folder;
  std::wstring path;
  windows::UniqueHandle file;
  std::int64_t initialSize = 0;
};

PartialFile::PartialFile(const FolderHandle& folder, const std::string& partialName)
    : impl_(std::make_unique<Impl>()) {
  CheckName(partialName);
  impl_->folder = folder.impl().path;
  impl_->path = impl_->folder + windows::Wide(partialName);
  // A link standing there is opened as itself and refused; DELETE access for
  // the rename by handle; no one else may write it.
  impl_->file.reset(CreateFileW(impl_->path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!impl_->file.valid()) FailWith(GetLastError(), "open " + partialName);
  // The two quick questions (file_facts.h), not GetFileInformationByHandle,
  // which under Wine asks another process for the volume's serial number.
  const windows::FileFacts facts = FactsOf(impl_->file.get(), partialName);
  if (IsLink(facts.attributes) || IsFolderAttribute(facts.attributes)) {
    impl_->file.reset();
    Fail(ELOOP, "open " + partialName);
  }
  impl_->initialSize = facts.size;
  LARGE_INTEGER end{};
  if (!SetFilePointerEx(impl_->file.get(), end, nullptr, FILE_END)) FailWith(GetLastError(), "open " + partialName);
}

PartialFile::~PartialFile() = default;

std::int64_t PartialFile::initialSize() const { return impl_->initialSize; }

bool PartialFile::Write(std::string_view bytes) {
  return windows::WriteAll(impl_->file.get(), bytes);
}

bool PartialFile::Truncate() {
  LARGE_INTEGER start{};
  return SetFilePointerEx(impl_->file.get(), start, nullptr, FILE_BEGIN) && SetEndOfFile(impl_->file.get());
}

void PartialFile::Commit(const std::string& name, std::uint32_t, bool flush) {
  if (flush && !FlushFileBuffers(impl_->file.get())) FailWith(GetLastError(), "flush a partial file");
  RenameOpenFile(impl_->file.get(), impl_->folder, name, /*replace=*/true);
  impl_->file.reset();
}

void DeleteTemporaryFiles(const FolderHandle& folder, const std::set<std::string>& keep) noexcept {
  try {
    const std::wstring query = folder.impl().path + L"*";
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileExW(query.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const std::string name = windows::Narrow(data.cFileName);
      if (IsTemporaryName(name) && keep.count(name) == 0 && !IsFolderAttribute(data.dwFileAttributes) &&
          !IsLink(data.dwFileAttributes))
        DeleteFileW((folder.impl().path + data.cFileName).c_str());
    } while (FindNextFileW(search, &data));
    FindClose(search);
  } catch (const std::exception&) {
    // A folder that cannot be listed keeps what it has.
  }
}

std::uint32_t DefaultFileMode() { return 0666; }  // not used: a file takes its folder's access rules

std::optional<std::uint32_t> ExistingFileMode(const FolderHandle&, const std::string&) { return std::nullopt; }

}  // namespace brv::platform
