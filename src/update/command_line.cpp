#include "update/command_line.h"

#include "codec/cp1251.h"
#include "storage/paths.h"

namespace brv::update {
namespace {

using clients::CommandPart;

std::string Deciphered(const std::string& enciphered) { return codec::Cp1251ToUtf8(codec::DecodeText(enciphered)); }

// The value a part stands for at this moment.
std::string ValueOf(CommandPart part, const clients::GameClient& client, const GameValues& values) {
  switch (part) {
    case CommandPart::RuntimeFolder: return storage::RuntimeFolder();
    case CommandPart::BinFolder: return storage::ClientBinFolder(client.name);
    case CommandPart::ClientRoot: return storage::ClientRoot();
    case CommandPart::ClientName: return client.name;
    case CommandPart::ClientFolder: return storage::ClientFolder(client.name);
    case CommandPart::InitialMemory: return std::to_string(values.initialMemoryMb);
    case CommandPart::MaximumMemory: return std::to_string(values.maximumMemoryMb);
    case CommandPart::AccountName: return Deciphered(values.accountNamePacket);
    case CommandPart::SessionId: return Deciphered(values.sessionIdPacket);
    case CommandPart::SelectedEntry: return std::to_string(values.selectedIndex);
    case CommandPart::Zero: return "0";
    case CommandPart::Piece:
    case CommandPart::Text: break;
  }
  return {};
}

CommandPiece PieceOf(const clients::CommandToken& token, const deployment::Deployment& deployment,
                     const clients::GameClient& client, const GameValues& values) {
  switch (token.part) {
    case CommandPart::Piece: return {Deciphered(deployment::CommandPiece(deployment, token.text)), false};
    case CommandPart::Text: return {token.text, false};
    default: return {ValueOf(token.part, client, values), true};
  }
}

}  // namespace

std::vector<CommandPiece> BuildCommandLine(const deployment::Deployment& deployment,
                                           const clients::GameClient& client, const GameValues& values) {
  std::vector<CommandPiece> pieces;
  for (const clients::CommandToken& token : client.command) pieces.push_back(PieceOf(token, deployment, client, values));
  return pieces;
}

std::vector<std::string> SplitArguments(const std::vector<CommandPiece>& pieces) {
  std::vector<std::string> arguments;
  std::string current;
  bool present = false;  // a value stands in the current argument
  auto finish = [&] {
    // Runs of blanks add no empty arguments, but an empty value does: fixed "a ", value "" and
    // fixed " b" give "a", "" and "b", so later arguments keep their positions.
    if (present || !current.empty()) arguments.push_back(current);
    current.clear();
    present = false;
  };
  for (const CommandPiece& piece : pieces) {
    if (piece.value) {
      current += piece.text;
      present = true;
      continue;
    }
    for (char c : piece.text) {
      if (c == ' ') finish();
      else current += c;
    }
  }
  // The last argument has no blank after it to finish it.
  finish();
  return arguments;
}

}  // namespace brv::update
