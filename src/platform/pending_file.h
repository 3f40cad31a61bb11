#pragma once
// A file written piece by piece under a temporary name beside its target and
// put in the target's place only when complete: until then the target keeps
// its old content, and a failure leaves it untouched.
#include <memory>
#include <string>
#include <string_view>

namespace brv::platform {

class PendingFile {
 public:
  // Creates the temporary file (target's name + ".part." + a unique suffix)
  // in target's folder, which must exist: nothing is created on the way.
  // Throws std::system_error when it cannot be created.
  explicit PendingFile(const std::string& target);
  // Removes the temporary file unless it was committed.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Appends bytes. Throws std::system_error when they cannot all be written.
  void Write(std::string_view bytes);

  // Closes the file and renames it over the target (replacing what stood
  // there). It gets the permission bits of a newly made file (on Linux 0666
  // less the umask). Throws std::system_error; the target is then untouched.
  void Commit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brv::platform
