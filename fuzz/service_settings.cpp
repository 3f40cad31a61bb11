// What the service takes from a deployment, from the default file with some
// values changed: the settings, or a refusal (std::invalid_argument, or
// DeploymentError from the file's own checks). Settings it gives keep the
// promises of SettingsFrom: four distinct script paths, route prefixes that
// end in "/" and differ.
#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>

#include "deployment/deployment.h"
#include "deployment/deployment_file.h"
#include "fuzz/deployment_overrides.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/service_settings.h"

namespace {

bool EndsInSlash(const std::string& prefix) { return !prefix.empty() && prefix.back() == '/'; }

void CheckPromises(const brv::service::ServiceSettings& settings) {
  const std::set<std::string> scripts{settings.loginPath, settings.balancePath, settings.uploadPath,
                                      settings.versionPath};
  BRV_FUZZ_CHECK(scripts.size() == 4);
  const std::set<std::string> prefixes{settings.manifestPrefix, settings.filePrefix, settings.mirrorPrefix,
                                       settings.downloadPrefix};
  BRV_FUZZ_CHECK(prefixes.size() == 4);
  for (const std::string& prefix : prefixes) BRV_FUZZ_CHECK(EndsInSlash(prefix));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = brv::fuzz::DefaultDeploymentWith(brv::fuzz::AsText(data, size));
  if (!file) return 0;
  try {
    CheckPromises(brv::service::SettingsFrom(brv::deployment::EncipherForPeers(*file)));
  } catch (const brv::deployment::DeploymentError&) {
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
