#pragma once
// The process's environment variables.
#include <optional>
#include <string>

namespace brv::platform {

// The value of the variable name (UTF-8); absent when it is not set. Never
// throws.
std::optional<std::string> EnvironmentVariable(const std::string& name);

}  // namespace brv::platform
