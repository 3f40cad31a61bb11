#pragma once
// The names of a deployment that end up in a client's checked code folders:
// the bin sub-folder, and the pieces of the client's command that stand right
// after its bin folder (the natives folder, the jars of the class path). The
// structure check before each game start deletes every entry of those
// folders that is not on the client's allowed names, so a deployment naming
// another would fetch its files and then never start a game.
#include "deployment/deployment.h"

namespace brv::deployment {

class DeploymentFile;

// Throws DeploymentError naming the key, its value, the client and that
// client's allowed names when one of these names, in the command pieces of
// system, is not on the allowed names of a client whose bin folder holds it.
void CheckNamesTheStructureCheckKeeps(const DeploymentFile& file, LauncherSystem system);

}  // namespace brv::deployment
