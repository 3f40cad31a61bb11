#pragma once
// Files opened for reading with writers kept out.
//
// On Windows the file is opened sharing it with readers only: no program can
// open it for writing while it is held, and a file already open for writing
// cannot be opened here. This is real, mandatory protection.
//
// Linux cannot deny every write of another program of the same user, so this is
// advisory: the file is opened read-only and a read lease is taken. The lease
// cannot be taken while anyone has the file open for writing (so such a file
// cannot be opened here), and while it is held a program that opens the file for
// writing is made to wait until the kernel's lease-break time runs out. Where
// leases are refused (a file system without them, a file owned by someone
// else), a shared flock is taken instead.
#include <cstddef>
#include <cstdint>
#include <string>

namespace brv::platform {

// The system's own reference to an open file: a descriptor on Linux, a
// handle on Windows. kNoFile when there is none.
using NativeFile = std::intptr_t;
inline constexpr NativeFile kNoFile = -1;

// An open file that no started program inherits, closed when the object goes
// away.
class HeldFile {
 public:
  HeldFile() = default;
  explicit HeldFile(NativeFile file, long long size = 0) : file_(file), size_(size) {}
  HeldFile(HeldFile&& other) noexcept : file_(other.file_), size_(other.size_) { other.file_ = kNoFile; }
  HeldFile& operator=(HeldFile&& other) noexcept;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile();

  NativeFile native() const { return file_; }
  // The file's size when it was opened.
  long long size() const { return size_; }
  bool valid() const { return file_ != kNoFile; }
  // Gives up ownership: the file stays open and is no longer closed here.
  NativeFile release();

  // Reads up to count bytes from the current position into buffer; 0 at the
  // end. Throws std::system_error when reading fails.
  std::size_t Read(char* buffer, std::size_t count) const;
  // The current position, and moving it (from the start). Throw
  // std::system_error.
  long long Position() const;
  void Seek(long long position);

 private:
  NativeFile file_ = kNoFile;
  long long size_ = 0;
};

// Opens path for reading with writers kept out (see above). Throws
// std::system_error when the file is missing, cannot be read, is not a regular
// file, or is open for writing elsewhere (EBUSY).
HeldFile OpenDenyingWriters(const std::string& path);

// Tells the system the file will be read from start to end (a hint; nothing
// happens where the system takes no such hint).
void AdviseSequential(const HeldFile& file);

}  // namespace brv::platform
