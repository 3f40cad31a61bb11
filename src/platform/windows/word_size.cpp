#include "platform/word_size.h"

#include <cstdlib>

namespace brv::platform {

bool Is64BitWindows() {
  // Windows: the variable alone decides; absent means a 32-bit system.
  const char* value = std::getenv("ProgramFiles(x86)");
  return value != nullptr && Is64BitDecision(value, "");
}

}  // namespace brv::platform
