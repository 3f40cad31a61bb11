#include "tests/support/test_deployment.h"

namespace brv::test {

DeploymentFile DefaultDeploymentFile() {
  return DeploymentFile::Load(std::string(BRV_SOURCE_DIR) + "/deploy/default.deployment");
}

Deployment DeploymentFor(const std::string& base) {
  DeploymentFile file = DefaultDeploymentFile();
  file.ReplaceInValues(kDefaultServiceBase, base);
  return Encipher(file, kTestedSystem);
}

Deployment DefaultDeployment() { return Encipher(DefaultDeploymentFile(), kTestedSystem); }

}  // namespace brv::test
