/*
 * Hands the arguments to RunCommandLine and exits with its result.
 */
#include "server/cli.h"

int main(int argc, char** argv) { return brv::service::RunCommandLine(argc, argv); }
