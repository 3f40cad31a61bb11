#pragma once
// The game's command line, built as pieces and split into arguments. Blanks in
// fixed pieces separate arguments; a value (a folder, a number, the account
// name, the session) always stays inside the argument it stands in, whatever it
// holds, so a blank in a home folder or a name can neither break the command
// nor add arguments to it.
#include <string>
#include <vector>

#include "clients/game_client.h"
#include "deployment/deployment.h"

namespace brv::update {

struct CommandPiece {
  std::string text;  // UTF-8
  bool value = false;
};

// The moment's values that the command carries.
struct GameValues {
  std::string accountNamePacket;  // the stored packet forms, deciphered here
  std::string sessionIdPacket;
  int initialMemoryMb = 256;
  int maximumMemoryMb = 768;
  int selectedIndex = 0;  // the client list's selected entry (for CommandPart::SelectedEntry)
};

// The pieces of the client's command line, one for each part of its shape
// (24 for the RuDida clients, 26 for Doduv and Doreda), deciphering the
// deployment's pieces and the session values now.
std::vector<CommandPiece> BuildCommandLine(const deployment::Deployment& deployment,
                                           const clients::GameClient& client, const GameValues& values);

// The argument list: fixed text splits at blanks; a value piece joins the
// argument it stands in and keeps it even when empty.
std::vector<std::string> SplitArguments(const std::vector<CommandPiece>& pieces);

}  // namespace brv::update
