#include "tests/support/test_deployment.h"

namespace brv::test {

deployment::DeploymentFile DefaultDeploymentFile() {
  return deployment::DeploymentFile::Load(std::string(BRV_SOURCE_DIR) + "/deploy/default.deployment");
}

deployment::Deployment DeploymentFor(const std::string& base) {
  deployment::DeploymentFile file = DefaultDeploymentFile();
  file.ReplaceInValues(kDefaultServiceBase, base);
  return deployment::Encipher(file, kTestedSystem);
}

deployment::Deployment DefaultDeployment() { return deployment::Encipher(DefaultDeploymentFile(), kTestedSystem); }

}  // namespace brv::test
