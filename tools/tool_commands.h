#pragma once
// Commands of brindlevale-tool. The codec and digest commands live in tool.cpp;
// further commands (publishing manifests and the like) are listed by
// ExtraCommands in tool_extra.cpp.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brv::tool {

using Args = std::vector<std::string>;

// Thrown by a command for arguments it cannot use; the tool prints the usage and exits 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Command {
  std::string name;
  std::string arguments;
  std::string summary;
  int minArgs;
  int maxArgs;  // -1: no upper limit
  std::function<int(const Args&)> run;  // gives the exit code
};

const std::vector<Command>& ExtraCommands();

}  // namespace brv::tool
