#pragma once
// What each end-to-end program was built against, set by its own build
// lines (tests/e2e/build_programs.cpp is compiled into each program with
// them), so that the driver shared by the programs is compiled once.

namespace brv::test {

// The Linux launcher, or "" in a program that drives only the Windows one.
const char* LauncherProgram();
// The demo data the service serves, or "" in a program that makes its own.
const char* DemoDataFolder();

}  // namespace brv::test
