#pragma once
// Points the folder that holds the launcher's data folder at another folder
// for one scope: HOME on Linux, the user's roaming application-data folder on
// Windows (as a redirected profile folder does). The data folder is then
// folder + "/.brindlevale/" on both.
#include <filesystem>
#include <memory>

namespace brv::test {

class ScopedHome {
 public:
  explicit ScopedHome(const std::filesystem::path& folder);
  ~ScopedHome();
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace brv::test
