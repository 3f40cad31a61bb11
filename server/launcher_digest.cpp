/*
 * Keeps the program file's MD5 text beside a stamp of the file, and hashes again only when the
 * stamp differs.
 */
#include "server/launcher_digest.h"

#include <sys/stat.h>

#include <system_error>

#include "codec/md5.h"

namespace brv::service {

std::optional<std::string> LauncherDigest::Current() {
  std::lock_guard lock(mutex_);
  struct stat info {};
  if (stat(program_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const Stamp stamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                    static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
  if (stamp_ && *stamp_ == stamp) return digest_;
  try {
    digest_ = codec::Md5Hex(codec::Md5OfFile(program_.string(), codec::kMd5Chunk));
  } catch (const std::system_error&) {
    stamp_.reset();
    return std::nullopt;
  }
  // The stamp dates from before the hashing, so a file replaced meanwhile mismatches at the next
  // call.
  stamp_ = stamp;
  return digest_;
}

}  // namespace brv::service
