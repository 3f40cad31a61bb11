#pragma once
// One game client of the project: everything the launcher's layers know of
// it, in one row of the table in game_clients.h. Texts are UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "clients/command_shape.h"
#include "clients/url_variant.h"

namespace brv::clients {

// Where the window's client list (cbServerGroup) offers the client.
struct ListEntry {
  int index;         // SelectedGroup, as the settings file stores it
  std::string text;  // "RuDida [1.5.2]"
};

// The one line of the game's "options.txt" that points it at the project's
// resource pack.
struct OptionsRule {
  std::string match;        // a line containing this text (letter case included) matches
  std::string replacement;  // and becomes this whole line
};

// An option file fetched from the mirror before the game starts, when the
// client lacks it.
struct FetchedFile {
  std::string localName;   // in the client folder, "/" between levels
  std::string serverPath;  // after the mirror's address and the client's name
};

// What the download label says while a file is fetched: text when the
// manifest path contains part (exactly, letter case included).
struct FetchLabel {
  std::string part;
  std::string text;
};

// The folders the updater creates in the client's resources folder.
enum class ResourceFolders {
  Listed,      // the deployment's 68 resource folders of the 1.5.2 clients
  AssetStore,  // the deployment's three asset folders, and "00" to "FF" in the second
};

struct GameClient {
  // ClientName: the client's folder in the data folder and its manifest's name.
  std::string name;
  // Absent: no list entry offers it, so the window never starts it.
  std::optional<ListEntry> listEntry;
  // The menu's warning that a 32-bit system is too small for this client.
  bool wants64Bit = false;

  // The structure check before each game start: the folders checked, in
  // order ("/" between levels), and the only names allowed in them.
  std::vector<std::string> checkedFolders;
  std::vector<std::string> allowedNames;
  // The project's own files ("brindlevale*.*") deleted from the client
  // folder after the check.
  bool deletesProjectFiles = false;

  OptionsRule optionsRule;
  std::vector<FetchedFile> fetchedWhenMissing;

  // The folder tree the updater creates: the deployment's folder list of this
  // name ("update.<folderList>.folder", folderCount entries) in the client
  // folder, then the resources folder's.
  std::string folderList;
  std::size_t folderCount = 0;
  ResourceFolders resourceFolders = ResourceFolders::Listed;

  UrlVariant urlVariant = UrlVariant::Plain;
  // Tried in order; a path that matches none shows its file name part.
  std::vector<FetchLabel> fetchLabels;
  CommandShape command;
};

}  // namespace brv::clients
