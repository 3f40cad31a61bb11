#pragma once
// The row of the table of clients that a test names.
#include <stdexcept>
#include <string>
#include <string_view>

#include "clients/game_clients.h"

namespace brv::test {

// The row of name; throws std::logic_error when the table has none, so that a
// test naming a client that is not there fails loudly.
inline const clients::GameClient& ClientRow(std::string_view name) {
  const clients::GameClient* client = clients::ClientNamed(name);
  if (client == nullptr) throw std::logic_error("no client named " + std::string(name));
  return *client;
}

}  // namespace brv::test
