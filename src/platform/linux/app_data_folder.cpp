#include "platform/app_data_folder.h"

#include "platform/home_folder.h"

namespace brv::platform {

std::string ApplicationDataFolder() { return UserHomeFolder(); }

}  // namespace brv::platform
