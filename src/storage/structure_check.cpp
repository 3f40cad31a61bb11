#include "storage/structure_check.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <system_error>

#include "platform/file_entries.h"
#include "platform/file_system.h"
#include "storage/paths.h"

namespace brv::storage {
namespace {

const std::vector<std::string> kRudidaNames = {
    "natives", "minecraft.jar", "lwjgl.jar", "jinput.jar", "lwjgl_util.jar", "bc3.jar", "fs.jar",
    "ic2.jar", "it.jar", "ae10.zip", "as.zip", "asp3.zip", "bspkrsCore.zip", "gs.zip", "iu.zip",
    "rm.zip", "rei_minimap", "et1.zip", "dd4.zip", "ph.zip", "nep.jar", "seh.zip", "rl.jar",
    "brindlevale.jar", "cwm.jar", "CodeChickenCore-0.8.6.12.jar", "NotEnoughItems-1.5.2.22.jar",
    "TreeCapitator.Forge.1.5.2.jar",
};

const std::vector<std::string> kRudida2019Names = {
    "natives", "minecraft.jar", "lwjgl.jar", "jinput.jar", "lwjgl_util.jar", "bc3.jar", "fs.jar",
    "ic2.jar", "it.jar", "ae10.zip", "as.zip", "asp3.zip", "bspkrsCore.zip", "gs.zip", "iu.zip",
    "rm.zip", "rei_minimap", "et1.zip", "dd4.zip", "ph.zip", "nep.jar", "seh.zip", "rl.jar",
    "brindlevale.jar", "cwm.jar", "pb.zip", "cnpc.zip", "CodeChickenCore-0.8.6.12.jar",
    "NotEnoughItems-1.5.2.22.jar", "TreeCapitator.Forge.1.5.2.jar",
};

const std::vector<std::string> kDoduvNames = {
    "ash.jar", "bf.jar", "ccc.jar", "et.jar", "gm.jar", "ic.jar", "it.jar", "nd.jar", "nei.jar",
    "or.jar", "rm.jar", "rl.jar", "seh.jar", "tc.jar", "tct.jar", "tf.jar", "tt.jar", "tnp.jar",
    "1.7.10", "minecraft.jar", "forge.jar", "optifine.jar", "runtime.jar", "natives",
    "[1.7.10]bspkrsCore-universal-6.15.jar", "Baubles-1.7.10-1.0.1.10.jar",
    "CodeChickenLib-1.7.10-1.1.3.138-universal.jar",
};

const std::vector<std::string> kDoredaNames = {
    "ash.jar", "ccc.jar", "it.jar", "nei.jar", "or.jar", "rm.jar", "seh.jar", "ae.jar", "fs.jar",
    "asp.jar", "bc.jar", "bcc.jar", "et.jar", "gs.jar", "ic.jar", "ice.jar", "icnc.jar", "neia.jar",
    "neii.jar", "prb.jar", "prc.jar", "pri.jar", "prl.jar", "prm.jar", "prw.jar", "rc.jar", "tc.jar",
    "mtw.jar", "mcl.jar", "ec.jar", "brindlevale.jar", "1.7.10", "ic2", "railcraft", "minecraft.jar",
    "forge.jar", "optifine.jar", "runtime.jar", "natives", "[1.7.10]bspkrsCore-universal-6.15.jar",
    "ForgeMultipart-1.7.10-1.2.0.345-universal.jar", "ForgeRelocation-1.7.10-0.0.1.4-universal.jar",
    "ForgeRelocationFMP-1.7.10-0.0.1.2-universal.jar", "MrTJPCore-1.7.10-1.1.0.33-universal.jar",
    "EJML-core-0.26.jar", "CodeChickenLib-1.7.10-1.1.3.138-universal.jar",
};

bool IsRudida(const std::string& client) { return client == "rudida" || client == "rudida2019"; }

bool IsAllowed(const std::string& client, const std::string& name) {
  const auto& names = AllowedNames(client);
  return std::find(names.begin(), names.end(), name) != names.end();
}

[[noreturn]] void StructureBroken(Host& host, const std::string& client) {
  host.ShowMessage("Структура игрового клиента нарушена! \rПопробуйте перезагрузить компьютер и удалить папку: \r" +
                   ClientFolder(client));
  throw ProgramEnd();
}

bool IsMissing(const std::system_error& error) {
  return error.code().value() == ENOENT || error.code().value() == ENOTDIR;
}

std::string ParentOf(const std::string& folder) {
  return platform::ParentFolderOf(folder.substr(0, folder.size() - 1));
}

std::string LastLevelOf(const std::string& folder) { return platform::NameOfPath(folder.substr(0, folder.size() - 1)); }

// Opens a checked folder without ever entering a link: a checked folder that
// is a link is no folder of the client, so the link itself is deleted (never
// what it points to) and there is nothing to check. A missing folder gives an
// invalid handle. A link further up, or any other failure, ends the launcher
// with the message.
platform::FolderHandle OpenCheckedFolder(Host& host, const std::string& client, const std::string& folder) {
  platform::FolderHandle parent;
  try {
    parent = OpenDataFolder(ParentOf(folder));
  } catch (const std::system_error& error) {
    if (IsMissing(error)) return {};
    StructureBroken(host, client);
  }
  const std::string name = LastLevelOf(folder);
  try {
    return parent.OpenFolder(name);
  } catch (const std::system_error& error) {
    if (IsMissing(error)) return {};
    if (error.code().value() == ELOOP && parent.DeleteAsFile(name)) return {};
    StructureBroken(host, client);
  }
}

}  // namespace

const std::vector<std::string>& AllowedNames(const std::string& client) {
  static const std::map<std::string, const std::vector<std::string>*> kLists = {
      {"rudida", &kRudidaNames}, {"rudida2019", &kRudida2019Names},
      {"doduv", &kDoduvNames},   {"doreda", &kDoredaNames},
  };
  static const std::vector<std::string> kNone;
  const auto found = kLists.find(client);
  return found != kLists.end() ? *found->second : kNone;
}

std::vector<std::string> CheckedFolders(const std::string& client) {
  const auto modsSubfolder = [&](const char* name) {
    return ClientModsFolder(client) + name + platform::PathSeparator();
  };
  if (IsRudida(client)) return {ClientBinFolder(client), ClientModsFolder(client), ClientCoremodsFolder(client)};
  if (client == "doduv") return {ClientModsFolder(client), modsSubfolder("1.7.10"), ClientBinFolder(client)};
  if (client == "doreda")
    return {ClientModsFolder(client), modsSubfolder("1.7.10"), modsSubfolder("ic2"), ClientBinFolder(client)};
  return {};
}

void CheckClientStructure(Host& host, const std::string& client, const std::string& folder) {
  const platform::FolderHandle checked = OpenCheckedFolder(host, client, folder);
  if (!checked.valid()) return;
  std::vector<platform::FolderEntry> entries;
  try {
    entries = checked.Find("*.*");
  } catch (const std::system_error&) {
    StructureBroken(host, client);
  }
  for (const auto& entry : entries) {
    if (entry.name == "." || entry.name == ".." || IsAllowed(client, entry.name)) continue;
    if ((entry.attributes & platform::kClassicAttributeMask) == 0) continue;  // not a file or a folder
    if (!checked.DeleteAsFile(entry.name)) StructureBroken(host, client);
  }
}

void CheckClient(Host& host, const std::string& client) {
  for (const std::string& folder : CheckedFolders(client)) CheckClientStructure(host, client, folder);
  if (IsRudida(client)) DeleteProjectFiles(ClientFolder(client));
}

void DeleteProjectFiles(const std::string& folder) noexcept {
  try {
    const platform::FolderHandle handle = OpenDataFolder(folder);
    for (const auto& entry : handle.Find("brindlevale*.*")) {
      if ((entry.attributes & platform::kClassicAttributeMask) == 0) continue;
      if (!handle.DeleteAsFile(entry.name)) return;
    }
  } catch (const std::exception&) {
    // Nothing is reported: the game start goes on.
  }
}

}  // namespace brv::storage
