#include "server/data_folder.h"

namespace brv::service {

void DataFolder::Create() const {
  for (const auto& folder : {root_, Manifests(), Files(), Files() / "runtime" / "x64", Files() / "runtime" / "x86",
                             Mirror(), LauncherFolder(), Skins(), Cloaks()})
    std::filesystem::create_directories(folder);
}

}  // namespace brv::service
