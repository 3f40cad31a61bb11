/*
 * Creates the service's folders and lists the launcher folder's downloads from disk on each call,
 * keeping no list between calls.
 */
#include "server/data_folder.h"

#include <algorithm>
#include <system_error>

namespace brv::service {

void DataFolder::Create() const {
  // What the folder serves is public; the uploaded pictures are the
  // service's own until the operator opens their folders to a group.
  for (const auto& folder : {root_, Manifests(), Files(), Files() / "runtime" / "x64", Files() / "runtime" / "x86",
                             Mirror(), LauncherFolder()})
    std::filesystem::create_directories(folder);
  for (const auto& folder : {Skins(), Cloaks()}) CreatePrivateFolder(folder);
}

void CreatePrivateFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder.parent_path());
  // create_directory returns false for a folder that already exists, so only a new one has its
  // mode set and an operator's choice survives.
  if (std::filesystem::create_directory(folder))
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

std::vector<std::string> DataFolder::Downloads() const {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code forms do not throw: a missing launcher folder gives an empty list, and a fault
  // midway ends the list with the names found so far.
  for (std::filesystem::directory_iterator it(LauncherFolder(), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.front() == '.' || name == kLauncherFileName || !it->is_regular_file(error)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace brv::service
