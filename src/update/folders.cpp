#include "update/folders.h"

#include <cstdio>

#include "codec/cp1251.h"
#include "platform/file_system.h"
#include "storage/paths.h"

namespace brv::update {
namespace {

void CreateEnciphered(const std::string& base, const std::string& enciphered) {
  CreateFolderLevels(base, codec::Cp1251ToUtf8(codec::DecodeText(enciphered)));
}

}  // namespace

void CreateFolderLevels(const std::string& base, const std::string& relative) {
  std::string path = base;
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t end = relative.find_first_of("\\/", start);
    if (end == std::string::npos) end = relative.size();
    if (end > start) {
      path += relative.substr(start, end - start) + "/";
      platform::MakeFolder(path);  // an existing folder, or one that cannot be made: passed over
    }
    start = end + 1;
  }
}

void CreateClientFolders(const Deployment& deployment, ClientKind kind, const std::string& client) {
  const std::string folder = storage::ClientFolder(client);
  const std::string bin = storage::ClientBinFolder(client);
  platform::MakeFolder(bin);
  CreateEnciphered(bin, deployment.binSubfolder);

  const bool rudida = kind == ClientKind::Rudida || kind == ClientKind::Rudida2019;
  const auto& list = rudida ? deployment.rudidaFolders
                     : kind == ClientKind::Doduv ? deployment.doduvFolders
                                                 : deployment.doredaFolders;
  for (const std::string& name : list) CreateEnciphered(folder, name);

  const std::string resources = storage::ClientResourcesFolder(client);
  platform::MakeFolder(resources);
  if (rudida) {
    for (const std::string& name : deployment.rudidaResourceFolders) CreateEnciphered(resources, name);
    return;
  }
  for (const std::string& name : deployment.assetFolders) CreateEnciphered(resources, name);
  const std::string hashed = resources + codec::Cp1251ToUtf8(codec::DecodeText(deployment.assetFolders[1])) + "/";
  for (int i = 0; i < 256; ++i) {
    char name[3];
    std::snprintf(name, sizeof name, "%02X", i);
    platform::MakeFolder((hashed + name));
  }
}

void CreateRuntimeFolders(const Deployment& deployment) {
  const std::string runtime = storage::RuntimeFolder();
  platform::MakeFolder(runtime);
  for (const std::string& name : deployment.runtimeFolders) CreateEnciphered(runtime, name);
  platform::MakeFolder(storage::CacheFolder());
}

}  // namespace brv::update
