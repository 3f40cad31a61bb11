#pragma once
// The deployment file the build uses, with some of its keys given other
// values: how the targets of the deployment's checks reach them with a file
// that is whole but for what the fuzzer changed.
#include <optional>
#include <string_view>

#include "deployment/deployment_file.h"

namespace brv::fuzz {

// The default deployment with each key of overrides (a deployment file's
// text) set to that key's last value there, except that a key written
// "-PREFIX" takes every key beginning with PREFIX out of the file
// ("-command.windows." leaves a file for Linux launchers alone); nothing when
// overrides does not parse.
std::optional<deployment::DeploymentFile> DefaultDeploymentWith(std::string_view overrides);

}  // namespace brv::fuzz
