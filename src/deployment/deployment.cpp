#include "deployment/deployment.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <stdexcept>

#include "clients/game_clients.h"
#include "codec/md5.h"
#include "deployment/deployment_file.h"
#include "deployment/kept_names.h"

namespace brv::deployment {
namespace {

enum class Kind {
  Enciphered,  // an EncipheredText
  Plain,       // kept as it stands
  Fallback,    // a KeyedText made with the version word as key
};

enum class Alphabet { None, PacketSide, OutgoingTarget, IncomingSource, HandOffTarget };

struct Field {
  std::string key;
  std::size_t count;  // 0: a single value; otherwise a list of exactly this many
  Kind kind;
  Alphabet alphabet;
  std::function<std::string&(Deployment&, std::size_t)> at;
};

template <typename Member>
auto Single(Member member) {
  return [member](Deployment& d, std::size_t) -> std::string& { return d.*member; };
}

std::vector<Field> Schema() {
  using D = Deployment;
  auto pair = [](codec::AlphabetPair D::*pairMember, std::string codec::AlphabetPair::*side) {
    return [=](Deployment& d, std::size_t) -> std::string& { return (d.*pairMember).*side; };
  };
  auto disk = [](codec::DiskQuery codec::DiskQueries::*query, std::string codec::DiskQuery::*part) {
    return [=](Deployment& d, std::size_t) -> std::string& { return (d.diskQueries.*query).*part; };
  };
  auto notice = [](std::size_t i) {
    return [i](Deployment& d, std::size_t) -> std::string& { return d.notices[i]; };
  };
  auto vec = [](std::vector<std::string> D::*member) {
    return [member](Deployment& d, std::size_t i) -> std::string& {
      auto& list = d.*member;
      if (list.size() <= i) list.resize(i + 1);
      return list[i];
    };
  };
  auto clientFolders = [](const std::string& list) {
    return [list](Deployment& d, std::size_t i) -> std::string& {
      auto& folders = d.clientFolders[list];
      if (folders.size() <= i) folders.resize(i + 1);
      return folders[i];
    };
  };
  const auto E = Kind::Enciphered;
  const auto N = Alphabet::None;
  std::vector<Field> fields = {
      {"project.domain", 0, E, N, Single(&D::domain)},
      {"service.login", 0, E, N, Single(&D::loginUrl)},
      {"service.balance", 0, E, N, Single(&D::balanceUrl)},
      {"service.upload", 0, E, N, Single(&D::uploadUrl)},
      {"service.version", 0, E, N, Single(&D::versionUrl)},
      {"service.version_word", 0, E, N, Single(&D::versionWord)},
      {"service.version_fallback", 0, Kind::Fallback, N, Single(&D::versionFallback)},
      {"alphabet.outgoing.source", 0, E, Alphabet::PacketSide, pair(&D::outgoing, &codec::AlphabetPair::source)},
      {"alphabet.outgoing.target", 0, E, Alphabet::OutgoingTarget, pair(&D::outgoing, &codec::AlphabetPair::target)},
      {"alphabet.incoming.source", 0, E, Alphabet::IncomingSource, pair(&D::incoming, &codec::AlphabetPair::source)},
      {"alphabet.incoming.target", 0, E, Alphabet::PacketSide, pair(&D::incoming, &codec::AlphabetPair::target)},
      {"alphabet.handoff.source", 0, E, Alphabet::PacketSide, pair(&D::handOff, &codec::AlphabetPair::source)},
      {"alphabet.handoff.target", 0, E, Alphabet::HandOffTarget, pair(&D::handOff, &codec::AlphabetPair::target)},
      {"link.verb", 0, E, N, Single(&D::shellVerb)},
      {"link.register", 0, E, N, Single(&D::registerLink)},
      {"link.bad_login", 0, E, N, Single(&D::badLoginLink)},
      {"link.site", 0, E, N, Single(&D::siteLink)},
      {"link.vk", 0, E, N, Single(&D::vkLink)},
      {"link.download", 0, E, N, Single(&D::downloadLink)},
      {"notice.bad_login", 0, E, N, notice(0)},
      {"notice.banned", 0, E, N, notice(1)},
      {"notice.no_connection", 0, E, N, notice(2)},
      {"notice.init_error", 0, E, N, notice(3)},
      {"notice.loading", 0, E, N, notice(4)},
      {"notice.outdated", 0, E, N, notice(5)},
      {"sound.click", 0, E, N, Single(&D::clickSound)},
      {"identity.primary.query", 0, E, N, disk(&codec::DiskQueries::primary, &codec::DiskQuery::head)},
      {"identity.primary.property", 0, E, N, disk(&codec::DiskQueries::primary, &codec::DiskQuery::property)},
      {"identity.secondary.query", 0, E, N, disk(&codec::DiskQueries::secondary, &codec::DiskQuery::head)},
      {"identity.secondary.property", 0, E, N, disk(&codec::DiskQueries::secondary, &codec::DiskQuery::property)},
      {"handoff.file", 0, E, N, Single(&D::handOffFileName)},
      {"update.manifest_base", 0, E, N, Single(&D::manifestBaseUrl)},
      {"update.file_base", 0, E, N, Single(&D::fileBaseUrl)},
      {"update.manifest_key", 0, E, N, Single(&D::manifestKey)},
      {"update.mirror_base", 0, Kind::Plain, N, Single(&D::mirrorBaseUrl)},
      {"update.client_check_notice", 0, E, N, Single(&D::clientCheckNotice)},
      {"update.runtime_check_notice", 0, E, N, Single(&D::runtimeCheckNotice)},
      {"update.held_marker", 4, E, N,
       [](Deployment& d, std::size_t i) -> std::string& { return d.heldFileMarkers[i]; }},
      {"update.bin_subfolder", 0, E, N, Single(&D::binSubfolder)},
      {"update.rudida.resource_folder", 68, E, N, vec(&D::rudidaResourceFolders)},
      {"update.asset_folder", 3, E, N,
       [](Deployment& d, std::size_t i) -> std::string& { return d.assetFolders[i]; }},
      {"update.runtime.folder", 11, E, N, vec(&D::runtimeFolders)},
  };
  // One list per folder list the clients name, as long as the clients say.
  std::set<std::string> lists;
  for (const clients::GameClient& client : clients::GameClients())
    if (lists.insert(client.folderList).second)
      fields.push_back({"update." + client.folderList + ".folder", client.folderCount, E, N,
                        clientFolders(client.folderList)});
  return fields;
}

constexpr LauncherSystem kSystems[] = {LauncherSystem::Linux, LauncherSystem::Windows};

const char* SystemName(LauncherSystem system) { return system == LauncherSystem::Windows ? "Windows" : "Linux"; }

bool HoldsAPiece(const DeploymentFile& file, LauncherSystem system) {
  const std::vector<std::string> names = CommandPieceNames();
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return file.Has(CommandPieceKey(system, name)); });
}

// The keys of system's pieces that the file lacks, between commas.
std::string MissingPieces(const DeploymentFile& file, LauncherSystem system) {
  std::string missing;
  for (const std::string& name : CommandPieceNames())
    if (const std::string key = CommandPieceKey(system, name); !file.Has(key))
      missing += (missing.empty() ? "" : ", ") + key;
  return missing;
}

// Each system's pieces are all there or none, and the launcher's system's
// are there; the bin folders' names in them are ones the structure check keeps.
void CheckCommandPieces(const DeploymentFile& file, std::optional<LauncherSystem> launcher) {
  for (const LauncherSystem system : kSystems) {
    if (system != launcher && !HoldsAPiece(file, system)) continue;  // it builds no launcher for that system
    if (const std::string missing = MissingPieces(file, system); !missing.empty())
      throw DeploymentError(std::string("the deployment lacks the game command's ") + SystemName(system) +
                            " pieces: " + missing);
    CheckNamesTheStructureCheckKeeps(file, system);
  }
}

// A character that the form encoding of a service request leaves as it is and
// that a standard form decoder reads back unchanged.
bool FormSafe(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u <= 32 || u >= 127) return false;
  return std::string_view("#%*<>[]&=+").find(c) == std::string_view::npos;
}

void CheckAlphabet(const std::string& key, const std::string& value, Alphabet rule) {
  if (rule == Alphabet::None) return;
  auto fail = [&](const std::string& why) { throw DeploymentError(key + ": " + why); };
  if (value.size() != 13) fail("an alphabet has exactly 13 characters");
  if (std::set<char>(value.begin(), value.end()).size() != 13) fail("alphabet characters must differ");
  for (char c : value)
    if (!FormSafe(c)) fail("alphabet characters must pass the form encoding unchanged (printable ASCII, none of #%*<>[]&=+)");
  if (rule == Alphabet::PacketSide && std::set<char>(value.begin(), value.end()) != std::set<char>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '-', '{', '}'})
    fail("this alphabet holds exactly the characters 0-9, '-', '{' and '}'");
  if (rule == Alphabet::IncomingSource && value.find('B') != std::string::npos)
    fail("the service's alphabet must not contain 'B', so no reply can read \"Bad\" or \"BANNED\"");
}

std::string KeyFor(const std::string& name, std::size_t index, const std::string& value) {
  // A reproducible key: the same file always gives the same program.
  return codec::Md5Hex(codec::Md5OfText(name + '#' + std::to_string(index) + '#' + value));
}

constexpr const char* kConnectionsKey = "update.connections";
constexpr int kMaxConnections = 64;

// update.connections, a plain number that may be left out.
int ConnectionsOf(const DeploymentFile& file) {
  if (!file.Has(kConnectionsKey)) return 8;
  const std::string text = file.Value(kConnectionsKey);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxConnections)
    throw DeploymentError(std::string(kConnectionsKey) + ": a whole number from 1 to " +
                          std::to_string(kMaxConnections));
  return value;
}

// The enciphered values in schema order (lists element by element), then
// update.connections as a number, then the launcher's command pieces (none for the peers).
std::vector<std::string> EncipheredValues(const DeploymentFile& file, std::optional<LauncherSystem> launcher) {
  std::set<std::string> known;
  std::vector<std::string> out;
  const std::string word = file.Value("service.version_word");
  if (word.empty()) throw DeploymentError("service.version_word must not be empty");
  if (file.Value("update.manifest_key").empty()) throw DeploymentError("update.manifest_key must not be empty");
  for (const Field& field : Schema()) {
    known.insert(field.key);
    std::vector<std::string> values;
    if (field.count == 0) {
      values.push_back(file.Value(field.key));
    } else {
      values = file.List(field.key);
      if (values.size() != field.count)
        throw DeploymentError(field.key + ": expected " + std::to_string(field.count) +
                              " entries, found " + std::to_string(values.size()));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string& value = values[i];
      CheckAlphabet(field.key, value, field.alphabet);
      switch (field.kind) {
        case Kind::Plain: out.push_back(value); break;
        case Kind::Fallback:
          if (value.size() != 32) throw DeploymentError("service.version_fallback holds 32 characters");
          out.push_back(codec::EncodeKeyed(value, word));
          break;
        case Kind::Enciphered: out.push_back(codec::EncodeWithKey(value, KeyFor(field.key, i, value))); break;
      }
    }
  }
  known.insert(kConnectionsKey);
  out.push_back(std::to_string(ConnectionsOf(file)));
  for (const LauncherSystem system : kSystems)
    for (const std::string& name : CommandPieceNames()) known.insert(CommandPieceKey(system, name));
  for (const std::string& key : file.Keys())
    if (!known.count(key)) throw DeploymentError("unknown deployment key: " + key);
  CheckCommandPieces(file, launcher);
  if (!launcher) return out;
  for (const std::string& name : CommandPieceNames()) {
    const std::string key = CommandPieceKey(*launcher, name);
    const std::string& value = file.Value(key);
    out.push_back(codec::EncodeWithKey(value, KeyFor(key, 0, value)));
  }
  return out;
}

Deployment Assemble(const std::vector<std::string>& values) {
  Deployment d;
  std::size_t next = 0;
  for (const Field& field : Schema())
    for (std::size_t i = 0; i < std::max<std::size_t>(field.count, 1); ++i) field.at(d, i) = values.at(next++);
  d.updateConnections = std::stoi(values.at(next++));
  if (next == values.size()) return d;  // a peers' set
  for (const std::string& name : CommandPieceNames()) d.command[name] = values.at(next++);
  return d;
}

}  // namespace

std::vector<std::string> CommandPieceNames() {
  std::vector<std::string> names;
  for (const clients::GameClient& client : clients::GameClients())
    for (const clients::CommandToken& token : client.command)
      if (token.part == clients::CommandPart::Piece && std::find(names.begin(), names.end(), token.text) == names.end())
        names.push_back(token.text);
  return names;
}

const std::vector<std::string>& ClientFolderList(const Deployment& deployment, const clients::GameClient& client) {
  return deployment.clientFolders.at(client.folderList);
}

const std::string& CommandPiece(const Deployment& deployment, std::string_view name) {
  const auto found = deployment.command.find(name);
  if (found == deployment.command.end()) throw std::out_of_range("no command piece " + std::string(name));
  return found->second;
}

std::string CommandPieceKey(LauncherSystem system, const std::string& piece) {
  return std::string(system == LauncherSystem::Windows ? "command.windows." : "command.linux.") + piece;
}

Deployment Encipher(const DeploymentFile& file, LauncherSystem launcher) {
  return Assemble(EncipheredValues(file, launcher));
}

Deployment EncipherForPeers(const DeploymentFile& file) { return Assemble(EncipheredValues(file, std::nullopt)); }

namespace detail {
std::vector<std::string> EncipheredValuesOf(const DeploymentFile& file, LauncherSystem launcher) {
  return EncipheredValues(file, launcher);
}
Deployment AssembleFrom(const std::vector<std::string>& values) { return Assemble(values); }
}  // namespace detail

}  // namespace brv::deployment
