// The deployment's checks on a whole file with some values changed (or keys
// taken out): for each system, the names the client structure check must
// keep and the launcher's set (Encipher) either pass or refuse with
// DeploymentError, and so does the peers' set (EncipherForPeers). A file a
// launcher of some system accepts serves the peers too, with the same values
// and no command, and the launcher's command pieces read back as the file's.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "codec/crypt.h"
#include "deployment/deployment.h"
#include "deployment/deployment_file.h"
#include "deployment/kept_names.h"
#include "fuzz/deployment_overrides.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace {

using brv::deployment::LauncherSystem;

std::optional<brv::deployment::Deployment> Accepted(auto encipher) {
  try {
    return encipher();
  } catch (const brv::deployment::DeploymentError&) {
    return std::nullopt;
  }
}

// The launcher's set without its command, which a peers' set lacks.
brv::deployment::Deployment WithoutCommand(brv::deployment::Deployment deployment) {
  deployment.command.clear();
  return deployment;
}

// A sample of the values, from the first key to the last lists.
bool SameValues(const brv::deployment::Deployment& a, const brv::deployment::Deployment& b) {
  return a.domain == b.domain && a.loginUrl == b.loginUrl && a.versionFallback == b.versionFallback &&
         a.manifestKey == b.manifestKey && a.mirrorBaseUrl == b.mirrorBaseUrl && a.notices == b.notices &&
         a.clientFolders == b.clientFolders && a.rudidaResourceFolders == b.rudidaResourceFolders &&
         a.runtimeFolders == b.runtimeFolders &&
         a.handOff.source == b.handOff.source && a.handOff.target == b.handOff.target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = brv::fuzz::DefaultDeploymentWith(brv::fuzz::AsText(data, size));
  if (!file) return 0;
  const auto peers = Accepted([&] { return brv::deployment::EncipherForPeers(*file); });
  if (peers) BRV_FUZZ_CHECK(peers->command.empty());
  for (const LauncherSystem system : {LauncherSystem::Linux, LauncherSystem::Windows}) {
    try {
      brv::deployment::CheckNamesTheStructureCheckKeeps(*file, system);
    } catch (const brv::deployment::DeploymentError&) {
    }
    const auto launcher = Accepted([&] { return brv::deployment::Encipher(*file, system); });
    if (!launcher) continue;
    BRV_FUZZ_CHECK(peers.has_value());
    BRV_FUZZ_CHECK(SameValues(WithoutCommand(*launcher), *peers));
    BRV_FUZZ_CHECK(launcher->command.size() == brv::deployment::CommandPieceNames().size());
    for (const std::string& piece : brv::deployment::CommandPieceNames())
      BRV_FUZZ_CHECK(brv::codec::DecodeText(launcher->command.at(piece)) ==
                     file->Value(brv::deployment::CommandPieceKey(system, piece)));
  }
  return 0;
}
