#include "update/folders.h"

#include <cstdio>
#include <system_error>

#include "codec/cp1251.h"
#include "platform/folder_handle.h"
#include "storage/paths.h"

namespace brv::update {
namespace {

// The folder at path in the data folder, or an invalid handle when it cannot
// be opened (missing, or a link stands on the way): nothing is created there.
platform::FolderHandle OpenOrNothing(const std::string& path) {
  try {
    return storage::OpenDataFolder(path);
  } catch (const std::exception&) {
    return {};
  }
}

// Creates name in folder when missing and opens it; an invalid handle when
// that fails (or either is invalid already).
platform::FolderHandle MakeAndOpen(const platform::FolderHandle& folder, const std::string& name) {
  if (!folder.valid() || !folder.MakeFolder(name)) return {};
  try {
    return folder.OpenFolder(name);
  } catch (const std::system_error&) {
    return {};
  }
}

// Creates each level of relative ("\" or "/" between levels) inside folder.
void MakeLevels(const platform::FolderHandle& folder, const std::string& relative) {
  platform::FolderHandle current;
  const platform::FolderHandle* at = &folder;
  std::size_t start = 0;
  while (start < relative.size() && at->valid()) {
    std::size_t end = relative.find_first_of("\\/", start);
    if (end == std::string::npos) end = relative.size();
    if (end > start) {
      current = MakeAndOpen(*at, relative.substr(start, end - start));
      at = &current;
    }
    start = end + 1;
  }
}

// Creates the data folder at path (a folder path of the data folder's
// builders) when missing, its parent being there already, and opens it.
platform::FolderHandle MakeDataFolder(const std::string& path) {
  const std::string withoutSlash = path.substr(0, path.size() - 1);
  return MakeAndOpen(OpenOrNothing(platform::ParentFolderOf(withoutSlash)), platform::NameOfPath(withoutSlash));
}

void MakeEnciphered(const platform::FolderHandle& folder, const std::string& enciphered) {
  MakeLevels(folder, codec::Cp1251ToUtf8(codec::DecodeText(enciphered)));
}

// The asset folders A, B, C, and "00" to "FF" in B.
void MakeAssetStore(const deployment::Deployment& deployment, const platform::FolderHandle& resources) {
  for (const std::string& name : deployment.assetFolders) MakeEnciphered(resources, name);
  platform::FolderHandle hashed;
  try {
    hashed = resources.OpenFolder(codec::Cp1251ToUtf8(codec::DecodeText(deployment.assetFolders[1])));
  } catch (const std::system_error&) {
    return;
  }
  for (int i = 0; i < 256; ++i) {
    char name[3];
    std::snprintf(name, sizeof name, "%02X", i);
    hashed.MakeFolder(name);
  }
}

}  // namespace

void CreateFolderLevels(const std::string& base, const std::string& relative) {
  const platform::FolderHandle folder = OpenOrNothing(base);
  if (folder.valid()) MakeLevels(folder, relative);
}

void CreateClientFolders(const deployment::Deployment& deployment, const clients::GameClient& client) {
  const platform::FolderHandle folder = OpenOrNothing(storage::ClientFolder(client.name));
  const platform::FolderHandle bin = MakeDataFolder(storage::ClientBinFolder(client.name));
  if (bin.valid()) MakeEnciphered(bin, deployment.binSubfolder);
  if (folder.valid())
    for (const std::string& name : deployment::ClientFolderList(deployment, client)) MakeEnciphered(folder, name);

  const platform::FolderHandle resources = MakeDataFolder(storage::ClientResourcesFolder(client.name));
  if (!resources.valid()) return;
  switch (client.resourceFolders) {
    case clients::ResourceFolders::Listed:
      for (const std::string& name : deployment.rudidaResourceFolders) MakeEnciphered(resources, name);
      break;
    case clients::ResourceFolders::AssetStore: MakeAssetStore(deployment, resources); break;
  }
}

void CreateRuntimeFolders(const deployment::Deployment& deployment) {
  const platform::FolderHandle runtime = MakeDataFolder(storage::RuntimeFolder());
  if (runtime.valid())
    for (const std::string& name : deployment.runtimeFolders) MakeEnciphered(runtime, name);
  MakeDataFolder(storage::CacheFolder());
}

}  // namespace brv::update
