#include "clients/command_shape.h"

namespace brv::clients {

std::vector<std::string> BinEntryPieces(const CommandShape& shape) {
  std::vector<std::string> names;
  for (std::size_t i = 1; i < shape.size(); ++i)
    if (shape[i - 1].part == CommandPart::BinFolder && shape[i].part == CommandPart::Piece)
      names.push_back(shape[i].text);
  return names;
}

}  // namespace brv::clients
