#pragma once
// Every path under the launcher's data folder. The data folder is
// "~/.brindlevale/" in the user's home folder. Paths are native (UTF-8, "/" as
// separator); folder paths end in "/" except ScreenshotsFolder. Each builder asks
// for the home folder anew; nothing is cached.
#include <stdexcept>
#include <string>

#include "common/host.h"

namespace brv::storage {

// The home folder could not be found or is empty. what() is the UTF-8 message.
class AppDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The user's home folder: HOME when set, else the password database; trimmed
// of blanks and control characters, with a trailing "/". Throws AppDataError.
std::string AppDataFolder();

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

bool ClientRootExists();
bool ClientFolderExists(const std::string& client);
bool SettingsFileExists();

// Creates the one folder (its parent must exist). On failure shows
// "Невозможно создать папку: \r" + the folder's path and returns false.
bool CreateClientRoot(Host& host);
bool CreateClientFolder(Host& host, const std::string& client);

}  // namespace brv::storage
