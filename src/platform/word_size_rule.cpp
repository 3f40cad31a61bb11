/*
 * Decides the word size from its arguments alone, without asking the system, so the outcome
 * depends only on what the caller passes in.
 */
#include "platform/word_size.h"

namespace brv::platform {

bool Is64BitMachine(std::string_view machine) {
  // Every 64-bit Linux machine name carries "64" but two.
  return machine.find("64") != std::string_view::npos || machine == "s390x" || machine == "alpha";
}

bool Is64BitDecision(const char* programFilesX86, std::string_view machine) {
  if (programFilesX86 == nullptr) return Is64BitMachine(machine);
  // One byte above a space settles it: " C:" gives true, a lone tab false. The cast keeps UTF-8
  // bytes from turning negative where char is signed.
  for (const char* c = programFilesX86; *c != '\0'; ++c)
    if (static_cast<unsigned char>(*c) > ' ') return true;
  return false;
}

}  // namespace brv::platform
