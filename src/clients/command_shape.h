#pragma once
// The shape of a game client's command line: its parts in order, each a
// fixed text or a value of the moment. The update layer fills it in
// (update/command_line.h); the deployment layer reads which of the
// deployment's pieces name entries of the client's bin folder.
#include <string>
#include <vector>

namespace brv::clients {

enum class CommandPart {
  // Fixed text: blanks in it separate arguments.
  Piece,  // one of the deployment's enciphered command pieces, by name ("H2")
  Text,   // text as it stands (" ", "resources")
  // Values: each stays inside the argument it stands in.
  RuntimeFolder,
  BinFolder,     // the client's bin folder
  ClientRoot,
  ClientName,
  ClientFolder,
  InitialMemory,
  MaximumMemory,
  AccountName,    // deciphered from its packet form
  SessionId,      // deciphered from its packet form
  SelectedEntry,  // the index of the client list's selected entry at this moment
  Zero,           // "0"
};

struct CommandToken {
  CommandPart part;
  std::string text;  // Piece: the piece's name; Text: the text; empty otherwise
};

using CommandShape = std::vector<CommandToken>;

// The names of the deployment's pieces that stand right after a bin-folder
// value: each names an entry of the bin folder (a jar, the natives folder).
std::vector<std::string> BinEntryPieces(const CommandShape& shape);

}  // namespace brv::clients
