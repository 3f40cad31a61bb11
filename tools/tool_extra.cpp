#include "tools/tool_commands.h"

namespace brv::tool {

const std::vector<Command>& ExtraCommands() {
  static const std::vector<Command> commands = {};
  return commands;
}

}  // namespace brv::tool
