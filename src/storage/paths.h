#pragma once
// Every path under the launcher's data folder: ".brindlevale" in the user's
// home folder on Linux ("~/.brindlevale/"), in the roaming application-data
// folder on Windows. Paths are native (UTF-8) with the system's own separator
// ("/" on Linux, "\" on Windows, platform::PathSeparator), so that every path
// that leaves the launcher (the game's command line, a message, a folder the
// shell opens) reads as the system writes it; folder paths end in the
// separator except ScreenshotsFolder. Each builder asks for the folder anew;
// nothing is cached. The client name goes into a path unchanged (neither its
// case nor its value is checked).
#include <stdexcept>
#include <string>

#include "common/host.h"
#include "platform/atomic_file.h"
#include "platform/folder_handle.h"

namespace brv::storage {

// The folder that holds the data folder (AppDataFolder) could not be found
// or is empty. what() is the player's message.
class AppDataError : public PlayerMessageError {
 public:
  using PlayerMessageError::PlayerMessageError;
};

// The folder that holds the data folder (Linux: the user's home folder, HOME
// when set, else the password database; Windows: the shell's roaming
// application-data folder); trimmed of blanks and control characters, with
// the separator at its end. Throws AppDataError
// ("Системная функция GetSpecialFolder вызвала ошибку." when there is no answer,
// "... вернула пустую строку." when the answer is empty once trimmed).
std::string AppDataFolder();

// Every builder below throws AppDataError as AppDataFolder does.
// "/" below stands for the separator.
std::string ClientRoot();                                  // AppDataFolder + ".brindlevale/"
std::string ClientFolder(const std::string& client);       // ClientRoot + client + "/"
std::string ClientBinFolder(const std::string& client);    // ... + "bin/"
std::string ClientModsFolder(const std::string& client);   // ... + "mods/"
std::string ClientCoremodsFolder(const std::string& client);
std::string ClientResourcesFolder(const std::string& client);
std::string RuntimeFolder();                               // ClientRoot + "runtime/"
std::string CacheFolder();                                 // ClientRoot + "cache/"
std::string SettingsFilePath();                            // ClientRoot + "brindlevale.cfg"
std::string ScreenshotsFolder();                           // ClientRoot + "screenshots", no "/"

// True when the path exists as a folder (ClientRoot, ClientFolder) or as a
// regular file (SettingsFilePath); a symbolic link counts as what it points
// to. Throw AppDataError.
bool ClientRootExists();
bool ClientFolderExists(const std::string& client);
bool SettingsFileExists();

// Creates that one folder; its parent must exist already. On failure (also
// when anything stands there already) shows "Невозможно создать папку: \r" +
// the folder's path and returns false. Throw AppDataError.
bool CreateClientRoot(Host& host);
bool CreateClientFolder(Host& host, const std::string& client);

// The folder at path, which lies in ClientRoot, opened without following any
// link below ClientRoot (platform/folder_handle.h): what the launcher writes,
// deletes or changes there stays in its data folder. Throws AppDataError, and
// std::system_error as OpenFolderBeneath does.
platform::FolderHandle OpenDataFolder(const std::string& path);

// ReplaceFileAtomically for a file in ClientRoot, its folder opened with
// OpenDataFolder. Throws as both do.
void ReplaceDataFile(const std::string& path, std::string_view bytes, std::uint32_t mode,
                     platform::ModeRule rule = platform::ModeRule::kKeepExisting);

}  // namespace brv::storage
