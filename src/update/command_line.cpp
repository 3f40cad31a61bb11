/*
 * Turns the launcher's settings into the game's argument list in two steps. BuildCommandLine
 * appends pieces in the order of the command, mixing deciphered fixed text with values, and
 * SplitArguments then walks them, cutting only the fixed text at spaces. The value flag of each
 * piece carries that distinction between the steps, so adding a piece through the wrong method of
 * Pieces changes where arguments end.
 */
#include "update/command_line.h"

#include "codec/cp1251.h"
#include "storage/paths.h"

namespace brv::update {
namespace {

class Pieces {
 public:
  explicit Pieces(std::vector<CommandPiece>& out) : out_(out) {}
  Pieces& Fixed(const std::string& enciphered) {
    out_.push_back({codec::Cp1251ToUtf8(codec::DecodeText(enciphered)), false});
    return *this;
  }
  Pieces& Literal(const std::string& text) {
    out_.push_back({text, false});
    return *this;
  }
  Pieces& Value(const std::string& text) {
    out_.push_back({text, true});
    return *this;
  }
  Pieces& Number(int n) { return Value(std::to_string(n)); }

 private:
  std::vector<CommandPiece>& out_;
};

std::string Deciphered(const std::string& packet) { return codec::Cp1251ToUtf8(codec::DecodeText(packet)); }

}  // namespace

std::vector<CommandPiece> BuildCommandLine(const Deployment& deployment, ClientKind kind, const std::string& client,
                                           const GameValues& values) {
  const CommandPieces& c = deployment.command;
  const std::string bin = storage::ClientBinFolder(client);
  std::vector<CommandPiece> out;
  Pieces p(out);
  // No blank is added after this value, so the first argument is the runtime folder joined with
  // the start of the next fixed piece, up to its first space.
  p.Value(storage::RuntimeFolder());
  if (kind == ClientKind::Rudida || kind == ClientKind::Rudida2019) {
    p.Fixed(c.H2).Number(values.initialMemoryMb).Fixed(c.C4).Number(values.maximumMemoryMb).Fixed(c.H6);
    p.Value(bin).Fixed(c.H8).Value(bin).Fixed(c.H10).Value(bin).Fixed(c.H12).Value(bin).Fixed(c.H14).Fixed(c.H15);
    p.Value(bin).Fixed(c.H17).Fixed(c.H18);
    p.Value(Deciphered(values.accountNamePacket)).Literal(" ").Value(Deciphered(values.sessionIdPacket));
    p.Literal(" ").Fixed(c.H23).Number(kind == ClientKind::Rudida ? values.selectedIndex : 0);
    return out;
  }
  p.Fixed(kind == ClientKind::Doduv ? c.M2 : c.T2).Number(values.initialMemoryMb).Fixed(c.C4);
  p.Number(values.maximumMemoryMb).Fixed(c.M6);
  p.Value(bin).Fixed(c.M8).Value(bin).Fixed(c.M10).Value(bin).Fixed(c.M12).Value(bin).Fixed(c.M14);
  p.Value(bin).Fixed(c.M16).Value(Deciphered(values.accountNamePacket)).Fixed(c.M18);
  // Neighbouring values join into one argument, here the root followed by the client name.
  p.Value(storage::ClientRoot()).Value(client).Fixed(c.M21);
  p.Value(storage::ClientFolder(client)).Literal("resources").Fixed(c.M24);
  p.Value(Deciphered(values.sessionIdPacket)).Fixed(c.M26);
  return out;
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
