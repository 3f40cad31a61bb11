/*
 * Turns a parsed deployment file into an enciphered Deployment, driven by one table, Schema().
 * EncipheredValues walks the table, checks the values and appends their stored forms to a flat
 * vector; Assemble walks the same table again and writes the entries into the fields. The vector
 * carries no keys, so the order of the table is the only link between the two halves. Encipher
 * runs both in one go, while deployment_detail offers them apart so that the vector can be kept in
 * between.
 */
#include "codec/deployment.h"

#include <functional>
#include <set>

#include "codec/deployment_file.h"
#include "codec/deployment_kept_names.h"
#include "codec/md5.h"

namespace brv {
namespace {

enum class Kind {
  Enciphered,  // an EncipheredText
  Plain,       // kept as it stands
  Fallback,    // a KeyedText made with the version word as key
};

// Selects the checks of CheckAlphabet. PacketSide adds a fixed character set and IncomingSource
// the ban on 'B'; the two Target rules get only the common checks on size, distinctness and form
// encoding.
enum class Alphabet { None, PacketSide, OutgoingTarget, IncomingSource, HandOffTarget };

struct Field {
  const char* key;
  std::size_t count;  // 0: a single value; otherwise a list of exactly this many
  Kind kind;
  Alphabet alphabet;
  // Gives the slot of element i to write through. For a vector field the call may grow the vector,
  // so the reference holds only until the next call.
  std::function<std::string&(Deployment&, std::size_t)> at;
};

template <typename Member>
auto Single(Member member) {
  return [member](Deployment& d, std::size_t) -> std::string& { return d.*member; };
}

// Built anew on each call; the order of the rows fixes the flat vector. Inserting, removing or
// moving a row shifts what follows, so a stored vector has to be made again before AssembleFrom
// reads it.
std::vector<Field> Schema() {
  using D = Deployment;
  auto pair = [](codec::AlphabetPair D::*pairMember, std::string codec::AlphabetPair::*side) {
    return [=](Deployment& d, std::size_t) -> std::string& { return (d.*pairMember).*side; };
  };
  // Each notice has a key of its own, so its array position is bound here and the element index
  // goes unused: notice(5) is screen state 6.
  auto notice = [](std::size_t i) {
    return [i](Deployment& d, std::size_t) -> std::string& { return d.notices[i]; };
  };
  auto vec = [](std::vector<std::string> D::*member) {
    return [member](Deployment& d, std::size_t i) -> std::string& {
      // The vectors start empty and grow as Assemble counts i up from 0. The std::array rows
      // cannot grow, so their count must not exceed the array's size.
      auto& list = d.*member;
      if (list.size() <= i) list.resize(i + 1);
      return list[i];
    };
  };
  auto piece = [](std::string CommandPieces::*member) {
    return [member](Deployment& d, std::size_t) -> std::string& { return d.command.*member; };
  };
  const auto E = Kind::Enciphered;
  const auto N = Alphabet::None;
  return {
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
      {"identity.primary.query", 0, E, N, Single(&D::primaryDiskQuery)},
      {"identity.primary.property", 0, E, N, Single(&D::primaryDiskProperty)},
      {"identity.secondary.query", 0, E, N, Single(&D::secondaryDiskQuery)},
      {"identity.secondary.property", 0, E, N, Single(&D::secondaryDiskProperty)},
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
      {"update.rudida.folder", 9, E, N, vec(&D::rudidaFolders)},
      {"update.rudida.resource_folder", 68, E, N, vec(&D::rudidaResourceFolders)},
      {"update.doduv.folder", 10, E, N, vec(&D::doduvFolders)},
      {"update.doreda.folder", 30, E, N, vec(&D::doredaFolders)},
      {"update.asset_folder", 3, E, N,
       [](Deployment& d, std::size_t i) -> std::string& { return d.assetFolders[i]; }},
      {"update.runtime.folder", 11, E, N, vec(&D::runtimeFolders)},
      {"command.H2", 0, E, N, piece(&CommandPieces::H2)},
      {"command.C4", 0, E, N, piece(&CommandPieces::C4)},
      {"command.H6", 0, E, N, piece(&CommandPieces::H6)},
      {"command.H8", 0, E, N, piece(&CommandPieces::H8)},
      {"command.H10", 0, E, N, piece(&CommandPieces::H10)},
      {"command.H12", 0, E, N, piece(&CommandPieces::H12)},
      {"command.H14", 0, E, N, piece(&CommandPieces::H14)},
      {"command.H15", 0, E, N, piece(&CommandPieces::H15)},
      {"command.H17", 0, E, N, piece(&CommandPieces::H17)},
      {"command.H18", 0, E, N, piece(&CommandPieces::H18)},
      {"command.H23", 0, E, N, piece(&CommandPieces::H23)},
      {"command.M2", 0, E, N, piece(&CommandPieces::M2)},
      {"command.T2", 0, E, N, piece(&CommandPieces::T2)},
      {"command.M6", 0, E, N, piece(&CommandPieces::M6)},
      {"command.M8", 0, E, N, piece(&CommandPieces::M8)},
      {"command.M10", 0, E, N, piece(&CommandPieces::M10)},
      {"command.M12", 0, E, N, piece(&CommandPieces::M12)},
      {"command.M14", 0, E, N, piece(&CommandPieces::M14)},
      {"command.M16", 0, E, N, piece(&CommandPieces::M16)},
      {"command.M18", 0, E, N, piece(&CommandPieces::M18)},
      {"command.M21", 0, E, N, piece(&CommandPieces::M21)},
      {"command.M24", 0, E, N, piece(&CommandPieces::M24)},
      {"command.M26", 0, E, N, piece(&CommandPieces::M26)},
  };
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
  // A set drops repeats: with '7' given twice, 13 characters leave 12 entries. A repeated
  // character would make the mapping ambiguous in one direction.
  if (std::set<char>(value.begin(), value.end()).size() != 13) fail("alphabet characters must differ");
  for (char c : value)
    if (!FormSafe(c)) fail("alphabet characters must pass the form encoding unchanged (printable ASCII, none of #%*<>[]&=+)");
  // These are the characters an EncipheredText is written with. A source lacking one would map it
  // to the byte 0, and a target lacking one could never produce it.
  if (rule == Alphabet::PacketSide && std::set<char>(value.begin(), value.end()) != std::set<char>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '-', '{', '}'})
    fail("this alphabet holds exactly the characters 0-9, '-', '{' and '}'");
  if (rule == Alphabet::IncomingSource && value.find('B') != std::string::npos)
    fail("the service's alphabet must not contain 'B', so no reply can read \"Bad\" or \"BANNED\"");
}

// The index keeps equal elements of one list from being hashed alike, and the name does the same
// across keys. For element 2 the hashed text is "update.asset_folder#2#" followed by the value.
std::string KeyFor(const std::string& name, std::size_t index, const std::string& value) {
  // A reproducible key: the same file always gives the same program.
  return codec::Md5Hex(codec::Md5OfText(name + '#' + std::to_string(index) + '#' + value));
}

// The enciphered values in schema order (lists element by element).
std::vector<std::string> EncipheredValues(const DeploymentFile& file) {
  std::set<std::string> known;
  std::vector<std::string> out;
  // Value already throws for a missing or repeated key, so only an empty word is left to refuse.
  // It keys the fallback reply below, and EncodeKeyed rejects an empty key.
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
      // List returns an empty vector for a missing key, so a forgotten list is reported here as
      // "found 0".
      if (values.size() != field.count)
        throw DeploymentError(std::string(field.key) + ": expected " + std::to_string(field.count) +
                              " entries, found " + std::to_string(values.size()));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string& value = values[i];
      CheckAlphabet(field.key, value, field.alphabet);
      switch (field.kind) {
        case Kind::Plain: out.push_back(value); break;
        case Kind::Fallback:
          if (value.size() != 32) throw DeploymentError("service.version_fallback holds 32 characters");
          // The key is the plain word from the file, not its enciphered form, so versionWord has
          // to be deciphered before this reply can be decoded.
          out.push_back(codec::EncodeKeyed(value, word));
          break;
        case Kind::Enciphered: out.push_back(codec::EncodeWithKey(value, KeyFor(field.key, i, value))); break;
      }
    }
  }
  // Has to follow the loop, when known is complete. Without it a key that no row reads would be
  // ignored without a word.
  for (const std::string& key : file.Keys())
    if (!known.count(key)) throw DeploymentError("unknown deployment key: " + key);
  // Comes last because it reads its keys with Value, and by now each of them has been found
  // exactly once.
  CheckNamesTheStructureCheckKeeps(file);
  return out;
}

// Reads the vector strictly by position. One that is too short makes at() throw std::out_of_range;
// one in another order would fill the wrong fields unnoticed.
Deployment Assemble(const std::vector<std::string>& values) {
  Deployment d;
  std::size_t next = 0;
  // next runs on across the rows and is never reset: a row with count 0 still takes one entry, a
  // row with count 9 takes nine.
  for (const Field& field : Schema())
    for (std::size_t i = 0; i < std::max<std::size_t>(field.count, 1); ++i) field.at(d, i) = values.at(next++);
  return d;
}

}  // namespace

Deployment Encipher(const DeploymentFile& file) { return Assemble(EncipheredValues(file)); }

namespace deployment_detail {
std::vector<std::string> EncipheredValuesOf(const DeploymentFile& file) { return EncipheredValues(file); }
Deployment AssembleFrom(const std::vector<std::string>& values) { return Assemble(values); }
}  // namespace deployment_detail

}  // namespace brv
