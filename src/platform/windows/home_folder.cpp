#include "platform/home_folder.h"

#include "platform/windows/known_folder.h"

namespace brv::platform {

std::string UserHomeFolder() {
  // The user's profile folder (C:\Users\<name>), as the shell knows it.
  return windows::KnownFolder(FOLDERID_Profile, "profile folder");
}

}  // namespace brv::platform
