#include "platform/word_size.h"

#include <sys/utsname.h>

#include <cstdlib>

namespace brv::platform {

bool Is64BitWindows() {
  utsname system{};
  const std::string_view machine = uname(&system) == 0 ? system.machine : "";
  return Is64BitDecision(std::getenv("ProgramFiles(x86)"), machine);
}

}  // namespace brv::platform
