#include "storage/structure_check.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/file_entries.h"
#include "platform/file_system.h"
#include "storage/paths.h"

namespace brv::storage {
namespace {

bool IsAllowed(const clients::GameClient& client, const std::string& name) {
  const auto& names = client.allowedNames;
  return std::find(names.begin(), names.end(), name) != names.end();
}

[[noreturn]] void StructureBroken(Host& host, const clients::GameClient& client) {
  host.ShowMessage("Структура игрового клиента нарушена! \rПопробуйте перезагрузить компьютер и удалить папку: \r" +
                   ClientFolder(client.name));
  throw ProgramEnd();
}

// ENOTDIR counts as missing as well: something on the path is not a directory, so there is nothing
// to list.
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
platform::FolderHandle OpenCheckedFolder(Host& host, const clients::GameClient& client, const std::string& folder) {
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

std::vector<std::string> CheckedFolders(const clients::GameClient& client) {
  std::vector<std::string> folders;
  for (std::string relative : client.checkedFolders) {
    std::replace(relative.begin(), relative.end(), '/', platform::PathSeparator());
    folders.push_back(ClientFolder(client.name) + relative + platform::PathSeparator());
  }
  return folders;
}

void CheckClientStructure(Host& host, const clients::GameClient& client, const std::string& folder) {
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

void CheckClient(Host& host, const clients::GameClient& client) {
  for (const std::string& folder : CheckedFolders(client)) CheckClientStructure(host, client, folder);
  if (client.deletesProjectFiles) DeleteProjectFiles(ClientFolder(client.name));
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
