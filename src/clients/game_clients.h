#pragma once
// The table of the project's game clients, one row each, that every layer
// reads: the storage layer's checks and options, the updaters, the game
// start, the window's client list and the deployment's checks. A new client
// is one more row (and, when it has a folder list or command pieces of its
// own, their values in the deployment file).
#include <string>
#include <string_view>
#include <vector>

#include "clients/game_client.h"

namespace brv::clients {

// Every client, in the order the launcher has always listed them: "rudida",
// "rudida2019", "doduv", "doreda".
const std::vector<GameClient>& GameClients();

// The row of name (compared whole, with letter case); nullptr for none.
const GameClient* ClientNamed(std::string_view name);

// The row that the client list's entry index offers; nullptr when none does.
const GameClient* ClientAtListIndex(int index);

// The client list's entries, by index.
std::vector<std::string> ListEntries();

}  // namespace brv::clients
