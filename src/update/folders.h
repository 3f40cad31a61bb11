#pragma once
// The fixed folder trees that the updaters create before they fetch files.
// Every folder is created only when missing, one level at a time; one that
// cannot be created is passed over (a file that must go into it then fails).
#include <string>

#include "codec/deployment.h"

namespace brv::update {

enum class ClientKind { Rudida, Rudida2019, Doduv, Doreda };

// bin and its sub-folder, the client's folder list, resources and its folders
// (68 for the RuDida clients; A, B, C and "00".."FF" inside B for the others).
void CreateClientFolders(const Deployment& deployment, ClientKind kind, const std::string& client);

// The runtime folder, its 11 sub-folders, then the cache folder.
void CreateRuntimeFolders(const Deployment& deployment);

// Creates base + each level of relative ("\" or "/" between levels).
void CreateFolderLevels(const std::string& base, const std::string& relative);

}  // namespace brv::update
