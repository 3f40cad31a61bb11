/*
 * Keeps one temporary folder in a function-local static, so that the first call makes it and a
 * normal program exit removes it.
 */
#include "fuzz/scratch_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace brv::fuzz {
namespace {

class OwnFolder {
 public:
  OwnFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brv-fuzz.XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the folder's real path only after
    // this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
  }
  ~OwnFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
  static const OwnFolder folder;
  return folder.path();
}

}  // namespace brv::fuzz
