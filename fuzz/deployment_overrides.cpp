#include "fuzz/deployment_overrides.h"

#include <string>

namespace brv::fuzz {

using deployment::DeploymentError;
using deployment::DeploymentFile;

std::optional<DeploymentFile> DefaultDeploymentWith(std::string_view overrides) {
  static const DeploymentFile kDefault = DeploymentFile::Load(BRV_FUZZ_DEPLOYMENT_FILE);
  DeploymentFile changes;
  try {
    changes = DeploymentFile::Parse(overrides);
  } catch (const DeploymentError&) {
    return std::nullopt;
  }
  DeploymentFile file = kDefault;
  for (const std::string& key : changes.Keys()) {
    if (!key.starts_with('-')) {
      file.Set(key, changes.List(key).back());
      continue;
    }
    const std::string_view prefix = std::string_view(key).substr(1);
    for (const std::string& present : file.Keys())
      if (present.starts_with(prefix)) file.Remove(present);
  }
  return file;
}

}  // namespace brv::fuzz
