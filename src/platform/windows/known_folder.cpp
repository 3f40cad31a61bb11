/*
 * Asks the shell for the folder and copies its answer into a string.
 */
#include "platform/windows/known_folder.h"

#include <stdexcept>

#include "platform/windows/wide_text.h"

namespace brv::platform::windows {

std::string KnownFolder(REFKNOWNFOLDERID id, const char* what) {
  PWSTR folder = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &folder);
  if (FAILED(result)) {
    // The caller has to free the shell's buffer even after a failure; CoTaskMemFree ignores null.
    CoTaskMemFree(folder);
    throw std::runtime_error(std::string("the shell gave no ") + what);
  }
  std::string path = Narrow(folder);
  CoTaskMemFree(folder);
  return path;
}

}  // namespace brv::platform::windows
