#include "platform/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace brv::platform {
namespace {

std::string HomeFromPasswordDatabase() {
  const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
  for (int attempt = 0; attempt < 8; ++attempt) {  // the buffer grows at most 256-fold
    passwd entry{};
    passwd* found = nullptr;
    const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr) break;
    return found->pw_dir;
  }
  throw std::runtime_error("no home folder in the password database");
}

}  // namespace

std::string UserHomeFolder() {
  if (const char* home = std::getenv("HOME")) return home;
  return HomeFromPasswordDatabase();
}

}  // namespace brv::platform
