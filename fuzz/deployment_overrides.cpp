#include "fuzz/deployment_overrides.h"

namespace brv::fuzz {

std::optional<DeploymentFile> DefaultDeploymentWith(std::string_view overrides) {
  static const DeploymentFile kDefault = DeploymentFile::Load(BRV_FUZZ_DEPLOYMENT_FILE);
  DeploymentFile changes;
  try {
    changes = DeploymentFile::Parse(overrides);
  } catch (const DeploymentError&) {
    return std::nullopt;
  }
  DeploymentFile file = kDefault;
  for (const std::string& key : changes.Keys()) file.Set(key, changes.List(key).back());
  return file;
}

}  // namespace brv::fuzz
