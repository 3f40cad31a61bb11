#include "platform/app_data_folder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <stdexcept>

#include "platform/windows/wide_text.h"

namespace brv::platform {

std::string ApplicationDataFolder() {
  // The roaming application-data folder, not created when missing.
  PWSTR folder = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &folder);
  if (FAILED(result)) {
    CoTaskMemFree(folder);
    throw std::runtime_error("the shell gave no application-data folder");
  }
  std::string path = windows::Narrow(folder);
  CoTaskMemFree(folder);
  return path;
}

}  // namespace brv::platform
