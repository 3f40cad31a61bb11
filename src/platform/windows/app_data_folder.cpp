#include "platform/app_data_folder.h"

#include "platform/windows/known_folder.h"

namespace brv::platform {

std::string ApplicationDataFolder() {
  // The roaming application-data folder, not created when missing.
  return windows::KnownFolder(FOLDERID_RoamingAppData, "application-data folder");
}

}  // namespace brv::platform
