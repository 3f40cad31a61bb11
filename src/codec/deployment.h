#pragma once
// The deployment constants of one project: addresses, request word, keys,
// alphabets, folder lists, command-line pieces, notice texts and markers.
// Every text here is an EncipheredText, deciphered with DecodeText at the
// moment of use and never cached, except where a field says otherwise.
// The build makes the program's own set from the deployment file
// (BuiltinDeployment); code under test receives a set made with Encipher.
#include <array>
#include <string>
#include <vector>

#include "codec/crypt.h"

namespace brv {

class DeploymentFile;

// The system a launcher is built for. The deployment carries the game
// command's pieces of each system it builds a launcher for
// ("command.linux.H2", "command.windows.H2"...): Java on Windows splits its
// class path at ";" and names folders with "\", Java on Linux at ":" and
// with "/".
enum class LauncherSystem { Linux, Windows };

// The deployment key of one command piece of system ("H2", "M26"...).
std::string CommandPieceKey(LauncherSystem system, const std::string& piece);

// The game command's pieces of one system.
struct CommandPieces {
  // The 1.5.2 clients (rudida, rudida2019).
  std::string H2, C4, H6, H8, H10, H12, H14, H15, H17, H18, H23;
  // The 1.7.10 clients (doduv uses M2, doreda T2; C4 is shared).
  std::string M2, T2, M6, M8, M10, M12, M14, M16, M18, M21, M24, M26;
};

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

  // Machine identity: two disk query heads and the property each reads.
  std::string primaryDiskQuery, primaryDiskProperty;
  std::string secondaryDiskQuery, secondaryDiskProperty;

  std::string handOffFileName;

  // Updates.
  std::string manifestBaseUrl, fileBaseUrl, manifestKey;
  std::string mirrorBaseUrl;  // plain text: the one address the launcher keeps unenciphered
  std::string clientCheckNotice, runtimeCheckNotice;
  std::array<std::string, 4> heldFileMarkers;
  std::string binSubfolder;
  std::vector<std::string> rudidaFolders;           // 9, in the client folder
  std::vector<std::string> rudidaResourceFolders;   // 68, in the resources folder
  std::vector<std::string> doduvFolders;            // 10
  std::vector<std::string> doredaFolders;           // 30
  std::array<std::string, 3> assetFolders;          // A, B, C of the resources folder
  std::vector<std::string> runtimeFolders;          // 11, in the runtime folder

  CommandPieces command;  // the launcher's own system's; empty in a peers' set
};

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

namespace deployment_detail {
// For the build's generator: the enciphered values of a launcher's set in a
// fixed order, and the set made back from them.
std::vector<std::string> EncipheredValuesOf(const DeploymentFile& file, LauncherSystem launcher);
Deployment AssembleFrom(const std::vector<std::string>& values);
}  // namespace deployment_detail

}  // namespace brv
