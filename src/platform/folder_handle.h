#pragma once
// Open folders, and the files in them, reached without following links.
//
// Everything the launcher writes, deletes or changes lies in its data folder.
// A link (a symbolic link, or on Windows a junction) that stands inside that
// folder must never carry such an operation outside it: a folder opened
// beneath the data folder is reached one level at a time, and no level below
// the data folder may be a link. Every operation on an entry of an open folder
// works on the entry itself: a link standing at that name is deleted, replaced
// or refused, never followed. The data folder's own path is the user's choice
// and may go through links.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_entries.h"
#include "platform/held_file.h"

namespace brv::platform {

class FolderHandle {
 public:
  FolderHandle() = default;
  FolderHandle(FolderHandle&&) noexcept = default;
  FolderHandle& operator=(FolderHandle&&) noexcept = default;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  bool valid() const { return impl_ != nullptr; }

  // What tells one folder from another while both are open (the same folder
  // opened twice gives the same identity).
  struct Identity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    auto operator<=>(const Identity&) const = default;
  };
  Identity identity() const;

  // Opens the folder at path, following links (for folders outside the data
  // folder). Throws std::system_error when it cannot be opened as a folder.
  static FolderHandle Open(const std::string& path);

  // Opens the sub-folder at relative ("a/b/c", trailing "/" allowed, empty for
  // this folder itself), one level at a time. Throws std::system_error (of
  // the generic category, as every error of this header): ENOENT
  // when a level is missing, ELOOP when one is a link, ENOTDIR when one is
  // something else than a folder, EXDEV for a ".." level and EINVAL for a
  // level holding a zero byte.
  FolderHandle OpenFolder(std::string_view relative) const;

  // Creates the sub-folder name (one level) when nothing stands there. True
  // when a real folder (not a link) stands there afterwards.
  bool MakeFolder(const std::string& name) const;

  // The entries whose names match pattern (MatchesWildcard), "." and ".."
  // included, with their attributes as FindEntries gives them. Throws
  // std::system_error when the folder cannot be read.
  std::vector<FolderEntry> Find(std::string_view pattern) const;

  // Deletes the entry name as a file: a link is deleted itself, a folder is
  // not deleted. True when nothing stands at name afterwards.
  bool DeleteAsFile(const std::string& name) const;

  // Opens the regular file name for reading with writers kept out (as
  // OpenDenyingWriters does). A link at name is refused (ELOOP). Throws
  // std::system_error as OpenDenyingWriters does.
  HeldFile OpenDenyingWriters(const std::string& name) const;

  // Adds the execute bits (for those who may read it) to the regular file
  // name; a link at name is refused. False when that fails.
  bool MakeExecutable(const std::string& name) const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  // Each platform's Impl is complete only in its own file, so the handle is
  // destroyed through a deleter defined there.
  struct ImplDeleter {
    void operator()(Impl* impl) const;
  };
  explicit FolderHandle(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl, ImplDeleter> impl_;
};

// Opens the folder at path, which must lie beneath root (a path that begins
// with root; root ends in "/"): root itself is opened following links, every
// level after it without (see FolderHandle::OpenFolder). Throws
// std::system_error as OpenFolder does, and EXDEV when path does not begin
// with root or climbs out of it ("..").
FolderHandle OpenFolderBeneath(const std::string& root, const std::string& path);

// The folder part of a path ("." when it has none, "/" for the top) and the
// name after the last separator.
std::string FolderOfPath(const std::string& path);
std::string NameOfPath(const std::string& path);

// The folder that holds path as a folder text, with the system's separator
// at its end ("a/b/" of "a/b/c" on Linux, "a\b\" of "a\b\c" on Windows).
std::string ParentFolderOf(const std::string& path);

// A file that is being written in a folder, and gets its name only when it is
// complete. Until then it is unnamed where the file system allows, or carries
// a short temporary name of the launcher's own (see IsTemporaryName); it is
// removed again unless Commit succeeds.
class NewFile {
 public:
  // Throws std::system_error when no file can be created in folder.
  explicit NewFile(const FolderHandle& folder);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Appends bytes. False on a write error (a full disk).
  bool Write(std::string_view bytes);

  // Gives the file its mode, flushes it to disk when flush is true, closes it
  // and renames it over name (a link or file standing at name is replaced,
  // never followed). Throws std::system_error on any failure; then nothing
  // stands at the temporary name and name is as it was.
  void Commit(const std::string& name, std::uint32_t mode, bool flush);

  // As Commit, but never replaces what stands at name: false, and name left
  // alone, when something does.
  bool CommitIfAbsent(const std::string& name, std::uint32_t mode, bool flush);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// A body kept under a name of the launcher's own (a partial name, see
// IsTemporaryName) from its first byte, so that a transfer cut off, even by
// a kill, leaves it for a later transfer to continue. It stays when the
// object goes unless Commit gave it its final name.
class PartialFile {
 public:
  // Opens the regular file partialName of folder for appending, creating it
  // empty when nothing stands there; a link there is refused (ELOOP). Throws
  // std::system_error.
  PartialFile(const FolderHandle& folder, const std::string& partialName);
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // Its bytes when it was opened.
  std::int64_t initialSize() const;
  // Appends bytes. False on a write error.
  bool Write(std::string_view bytes);
  // Empties it, to start the body again. False on failure.
  bool Truncate();
  // Gives it the mode, closes it and renames it over name (as NewFile::Commit).
  // Throws std::system_error; then the partial stays.
  void Commit(const std::string& name, std::uint32_t mode, bool flush);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The partial name of a body: the prefix of the launcher's temporaries,
// "p", then key (40 upper-case hexadecimal digits chosen by the caller).
std::string PartialName(std::string_view key);
bool IsPartialName(std::string_view name);

// True for the names NewFile gives its files while they are being written,
// for partial names (PartialName), and for the names earlier launchers gave
// partial downloads (name + ".part." + six characters): what a launcher
// killed while writing may leave behind.
bool IsTemporaryName(std::string_view name);

// Deletes the regular files of folder whose names are temporary names
// (IsTemporaryName), except those named in keep. Never reports anything.
void DeleteTemporaryFiles(const FolderHandle& folder, const std::set<std::string>& keep = {}) noexcept;

// The mode a new file gets on this system (the permission bits a file
// created with 0666 would get). Fixed for the program's life.
std::uint32_t DefaultFileMode();

}  // namespace brv::platform
