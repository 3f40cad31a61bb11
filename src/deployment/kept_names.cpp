#include "deployment/kept_names.h"

#include <algorithm>
#include <string>
#include <vector>

#include "clients/game_clients.h"
#include "deployment/deployment_file.h"

namespace brv::deployment {
namespace {

// A deployment key and the clients whose bin folder holds the entry it names.
struct KeptName {
  std::string key;
  std::vector<const clients::GameClient*> clients;
};

// Every key that names an entry of a bin folder, in the order the clients
// first name it.
std::vector<KeptName> KeptNames(LauncherSystem system) {
  std::vector<KeptName> kept;
  const auto add = [&kept](const std::string& key, const clients::GameClient& client) {
    auto found = std::find_if(kept.begin(), kept.end(), [&](const KeptName& k) { return k.key == key; });
    if (found == kept.end()) found = kept.insert(kept.end(), {key, {}});
    found->clients.push_back(&client);
  };
  for (const clients::GameClient& client : clients::GameClients()) add("update.bin_subfolder", client);
  for (const clients::GameClient& client : clients::GameClients())
    for (const std::string& piece : clients::BinEntryPieces(client.command)) add(CommandPieceKey(system, piece), client);
  return kept;
}

// The entry a value names in the bin folder: its first level, up to the
// class path's ":" (Linux) or ";" (Windows), a blank that starts the next
// option, or a folder separator.
std::string EntryNamed(const std::string& value) {
  return value.substr(0, value.find_first_of(":; /\\"));
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

}  // namespace

void CheckNamesTheStructureCheckKeeps(const DeploymentFile& file, LauncherSystem system) {
  for (const KeptName& kept : KeptNames(system)) {
    const std::string& value = file.Value(kept.key);
    const std::string entry = EntryNamed(value);
    for (const clients::GameClient* client : kept.clients) {
      const std::vector<std::string>& allowed = client->allowedNames;
      if (std::find(allowed.begin(), allowed.end(), entry) != allowed.end()) continue;
      throw DeploymentError(kept.key + " = \"" + value + "\": the client structure check does not keep \"" + entry +
                            "\" in " + client->name + "'s bin folder; it must be one of " + client->name +
                            "'s allowed names: " + Joined(allowed));
    }
  }
}

}  // namespace brv::deployment
