#pragma once
// The command line of brindlevale-service: creating the data folder, managing
// accounts and serving.
namespace brv::service {

// Runs one command and gives the exit code: 0 done, 1 failed (the reason on
// standard error), 2 wrong arguments (the usage on standard error).
int RunCommandLine(int argc, char** argv);

}  // namespace brv::service
