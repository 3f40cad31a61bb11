#pragma once
// The fixed folder trees that the updaters create before they fetch files.
// Every folder is created only when missing, one level at a time; one that
// cannot be created is passed over (a file that must go into it then fails).
#include <string>

#include "clients/game_client.h"
#include "deployment/deployment.h"

namespace brv::update {

// bin and its sub-folder, the client's folder list, resources and its
// folders (the 68 listed ones, or the asset folders A, B, C and "00".."FF"
// inside B).
void CreateClientFolders(const deployment::Deployment& deployment, const clients::GameClient& client);

// The runtime folder, its 11 sub-folders, then the cache folder.
void CreateRuntimeFolders(const deployment::Deployment& deployment);

// Creates base + each level of relative ("\" or "/" between levels).
void CreateFolderLevels(const std::string& base, const std::string& relative);

}  // namespace brv::update
