#include "codec/deployment_kept_names.h"

#include <algorithm>
#include <string>
#include <vector>

#include "codec/deployment_file.h"
#include "storage/structure_check.h"

namespace brv {
namespace {

const std::vector<std::string> kClassic = {"rudida", "rudida2019"};   // the 1.5.2 clients
const std::vector<std::string> kForge = {"doduv", "doreda"};          // the 1.7.10 clients
const std::vector<std::string> kEveryClient = {"rudida", "rudida2019", "doduv", "doreda"};

struct KeptName {
  std::string key;
  const std::vector<std::string>* clients;  // whose bin folder holds the name
};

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
  const auto piece = [system](const char* name) { return CommandPieceKey(system, name); };
  const KeptName kNames[] = {
      {"update.bin_subfolder", &kEveryClient},
      {piece("H8"), &kClassic},  {piece("H10"), &kClassic}, {piece("H12"), &kClassic},
      {piece("H14"), &kClassic}, {piece("H17"), &kClassic},
      {piece("M8"), &kForge},    {piece("M10"), &kForge},   {piece("M12"), &kForge},
      {piece("M14"), &kForge},   {piece("M16"), &kForge},
  };
  for (const KeptName& kept : kNames) {
    const std::string& value = file.Value(kept.key);
    const std::string entry = EntryNamed(value);
    for (const std::string& client : *kept.clients) {
      const std::vector<std::string>& allowed = storage::AllowedNames(client);
      if (std::find(allowed.begin(), allowed.end(), entry) != allowed.end()) continue;
      throw DeploymentError(kept.key + " = \"" + value + "\": the client structure check does not keep \"" +
                            entry + "\" in " + client + "'s bin folder; it must be one of " + client +
                            "'s allowed names: " + Joined(allowed));
    }
  }
}

}  // namespace brv
