#pragma once
// Files opened for reading with writers kept out.
//
// Linux cannot deny every write of another program of the same user, so this is
// advisory: the file is opened read-only and a read lease is taken. The lease
// cannot be taken while anyone has the file open for writing (so such a file
// cannot be opened here), and while it is held a program that opens the file for
// writing is made to wait until the kernel's lease-break time runs out. Where
// leases are refused (a file system without them, a file owned by someone
// else), a shared flock is taken instead.
#include <string>

namespace brv::platform {

// An open, close-on-exec descriptor, closed when the object goes away.
class HeldFile {
 public:
  HeldFile() = default;
  explicit HeldFile(int fd, long long size = 0) : fd_(fd), size_(size) {}
  HeldFile(HeldFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
  HeldFile& operator=(HeldFile&& other) noexcept;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile();

  int fd() const { return fd_; }
  // The file's size when it was opened.
  long long size() const { return size_; }
  bool valid() const { return fd_ >= 0; }
  // Gives up ownership: the descriptor stays open and is no longer closed here.
  int release();

 private:
  int fd_ = -1;
  long long size_ = 0;
};

// Opens path for reading with writers kept out (see above). Throws
// std::system_error when the file is missing, cannot be read, is not a regular
// file, or is open for writing elsewhere (EBUSY).
HeldFile OpenDenyingWriters(const std::string& path);

// Tells the kernel the file will be read from start to end.
void AdviseSequential(int fd);

}  // namespace brv::platform
