#pragma once
// The deployment constants of one project: addresses, request word, keys,
// alphabets, folder lists, command-line pieces, notice texts and markers.
// Every text here is an EncipheredText, deciphered with DecodeText at the
// moment of use and never cached, except where a field says otherwise.
// The build makes the program's own set from the deployment file
// (BuiltinDeployment); code under test receives a set made with Encipher.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "clients/game_client.h"
#include "codec/crypt.h"
#include "codec/disk_query.h"

namespace brv::deployment {

class DeploymentFile;

// The system a launcher is built for. The deployment carries the game
// command's pieces of each system it builds a launcher for
// ("command.linux.H2", "command.windows.H2"...): Java on Windows splits its
// class path at ";" and names folders with "\", Java on Linux at ":" and
// with "/".
enum class LauncherSystem { Linux, Windows };

// The deployment key of one command piece of system ("H2", "M26"...).
std::string CommandPieceKey(LauncherSystem system, const std::string& piece);

// The game command's pieces of one system, by name ("H2"): every piece that
// a client's command names (clients::GameClient::command).
using CommandPieces = std::map<std::string, std::string, std::less<>>;

// The names of the pieces the clients' commands name, in the order they first
// appear in the table of clients.
std::vector<std::string> CommandPieceNames();

struct Deployment {
  std::string domain;  // the project's web domain (application title, caption)

  // Web service scripts and the version exchange.
  std::string loginUrl, balanceUrl, uploadUrl, versionUrl;
  std::string versionWord;
  // The fallback version reply: a KeyedText (key: the deciphered version word),
  // held in that form and not as an EncipheredText.
  std::string versionFallback;

  codec::AlphabetPair outgoing;  // SubstituteText
  codec::AlphabetPair incoming;  // UnsubstituteText
  codec::AlphabetPair handOff;   // WideSubstituteText

  // Links and the shell verb that opens them.
  std::string shellVerb, registerLink, badLoginLink, siteLink, vkLink, downloadLink;

  // Notice texts of the information panel, by screen state 1..6 (index state-1).
  std::array<std::string, 6> notices;

  std::string clickSound;  // name of the click sound resource

  // Machine identity: the two disk queries.
  codec::DiskQueries diskQueries;

  std::string handOffFileName;

  // Updates.
  std::string manifestBaseUrl, fileBaseUrl, manifestKey;
  std::string mirrorBaseUrl;  // plain text: the one address the launcher keeps unenciphered
  std::string clientCheckNotice, runtimeCheckNotice;
  std::array<std::string, 4> heldFileMarkers;
  std::string binSubfolder;
  // The folders of a client folder, by the clients' folder lists
  // ("update.rudida.folder": clientFolders["rudida"]).
  std::map<std::string, std::vector<std::string>, std::less<>> clientFolders;
  std::vector<std::string> rudidaResourceFolders;   // 68, in the resources folder (ResourceFolders::Listed)
  std::array<std::string, 3> assetFolders;          // A, B, C of the resources folder (ResourceFolders::AssetStore)
  std::vector<std::string> runtimeFolders;          // 11, in the runtime folder
  // update.connections: how many files an update pass fetches at once, each
  // over a kept connection of its own; 1 fetches one after another. A plain
  // number (1 to 64), 8 when the file does not set it.
  int updateConnections = 8;

  CommandPieces command;  // the launcher's own system's; empty in a peers' set
};

// The folders that client's folder list names in its client folder.
const std::vector<std::string>& ClientFolderList(const Deployment& deployment, const clients::GameClient& client);

// The piece of the launcher's command of that name. Throws std::out_of_range
// for a name no client's command holds.
const std::string& CommandPiece(const Deployment& deployment, std::string_view name);

// Checks the file against the schema (every key, list counts, alphabet rules,
// each system's command pieces either all there or none) and enciphers every
// value; the command pieces are those of launcher, which the file must hold.
// Throws DeploymentError, naming the missing pieces' keys.
Deployment Encipher(const DeploymentFile& file, LauncherSystem launcher);

// The same checks for the launcher's peers (the reference service, the
// tool), which start no game: a file that holds the pieces of one system
// only serves them too, and the set's command stays empty.
Deployment EncipherForPeers(const DeploymentFile& file);

// The set the program was built with.
const Deployment& BuiltinDeployment();

namespace detail {
// For the build's generator: the enciphered values of a launcher's set in a
// fixed order, and the set made back from them.
std::vector<std::string> EncipheredValuesOf(const DeploymentFile& file, LauncherSystem launcher);
Deployment AssembleFrom(const std::vector<std::string>& values);
}  // namespace detail

}  // namespace brv::deployment
