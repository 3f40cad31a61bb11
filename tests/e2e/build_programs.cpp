/*
 * Turns two build-line macros into functions callable from code compiled without them.
 */
#include "tests/e2e/build_programs.h"

namespace brv::test {

const char* LauncherProgram() { return BRV_LAUNCHER; }
const char* DemoDataFolder() { return BRV_DEMO_DATA; }

}  // namespace brv::test
