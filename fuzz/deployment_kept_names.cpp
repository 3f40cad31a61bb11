// The deployment's checks on a whole file with some values changed: the
// schema (Encipher) and the names the client structure check must keep
// either pass or refuse with DeploymentError.
#include <cstddef>
#include <cstdint>

#include "codec/deployment.h"
#include "codec/deployment_kept_names.h"
#include "fuzz/deployment_overrides.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = brv::fuzz::DefaultDeploymentWith(brv::fuzz::AsText(data, size));
  if (!file) return 0;
  try {
    brv::CheckNamesTheStructureCheckKeeps(*file);
  } catch (const brv::DeploymentError&) {
  }
  try {
    brv::Encipher(*file);
  } catch (const brv::DeploymentError&) {
  }
  return 0;
}
