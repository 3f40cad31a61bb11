#include "tools/host/painted_for.h"

#include <filesystem>

#include "codec/cp1251.h"
#include "deployment/deployment_file.h"

namespace brv::tool {
namespace {

std::string RepaintAdvice(const std::string& deploymentPath) {
  return "; paint the skin for this deployment with: scripts/make-skin " + deploymentPath;
}

}  // namespace

void CheckSkinPaintedFor(const std::string& deploymentPath, const std::string& stampPath) {
  if (!std::filesystem::is_regular_file(stampPath))
    throw deployment::DeploymentError("the skin has no " + stampPath + " to say which deployment it was painted for" +
                          RepaintAdvice(deploymentPath));
  const deployment::DeploymentFile stamp = deployment::DeploymentFile::Load(stampPath);
  const deployment::DeploymentFile deployment = deployment::DeploymentFile::Load(deploymentPath);
  if (stamp.Keys().empty())
    throw deployment::DeploymentError(stampPath + " names no deployment value" + RepaintAdvice(deploymentPath));
  for (const std::string& key : stamp.Keys()) {
    const std::string& painted = stamp.Value(key);
    const std::string& wanted = deployment.Value(key);
    if (painted == wanted) continue;
    throw deployment::DeploymentError("the skin's pictures were painted for " + key + " = \"" + codec::Cp1251ToUtf8(painted) +
                          "\" (" + stampPath + "), the deployment has \"" + codec::Cp1251ToUtf8(wanted) + "\"" +
                          RepaintAdvice(deploymentPath));
  }
}

}  // namespace brv::tool
