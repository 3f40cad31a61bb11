#pragma once
// The launcher's 64-bit test, which picks the memory defaults, the memory cap
// and the Java runtime to fetch.
#include <string_view>

namespace brv::platform {

// When the environment holds "ProgramFiles(x86)" (as 64-bit Windows and Wine
// set it), its value decides: true when it is not blank once blanks and
// control characters at both ends are removed. When it is absent,
// the machine's own word size decides (uname). Evaluated afresh at each call.
bool Is64BitWindows();

// The decision itself: programFilesX86 is the variable's value or nullptr when
// it is absent, machine the machine name that uname reports.
bool Is64BitDecision(const char* programFilesX86, std::string_view machine);

// True for the machine names of 64-bit machines (x86_64, aarch64, ppc64le,
// riscv64, s390x, ...).
bool Is64BitMachine(std::string_view machine);

}  // namespace brv::platform
