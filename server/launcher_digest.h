#pragma once
// The digest of the current launcher program that the version script answers
// with. The operator replaces the file to publish a new launcher; the digest
// is taken again whenever the file changed (identity, size or time).
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace brv::service {

class LauncherDigest {
 public:
  explicit LauncherDigest(std::filesystem::path program) : program_(std::move(program)) {}

  // Md5Hex of the program file (32 upper-case hex digits), or nothing when
  // the file is missing or cannot be read.
  std::optional<std::string> Current();

 private:
  struct Stamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };

  std::filesystem::path program_;
  std::mutex mutex_;
  std::optional<Stamp> stamp_;
  std::string digest_;
};

}  // namespace brv::service
