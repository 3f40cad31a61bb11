#include "platform/home_folder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/windows/wide_text.h"

namespace brv::platform {

std::string UserHomeFolder() {
  // The user's profile folder (C:\Users\<name>), as the shell knows it.
  PWSTR folder = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DONT_VERIFY, nullptr, &folder);
  if (FAILED(result)) {
    CoTaskMemFree(folder);
    throw std::runtime_error("the shell gave no profile folder");
  }
  std::string path = windows::Narrow(folder);
  CoTaskMemFree(folder);
  return path;
}

}  // namespace brv::platform
