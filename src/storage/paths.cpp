/*
 * Builds the launcher's paths by appending to the home folder, and holds the few operations that
 * check, create or replace things there. Everything passes through ClientRoot and so
 * AppDataFolder, which is why even a plain existence test can throw. Writes go through
 * OpenDataFolder, which ties the target folder to the data folder instead of using the bare path.
 */
#include "storage/paths.h"

#include <sys/stat.h>

#include "platform/home_folder.h"

namespace brv::storage {
namespace {

// Bytes are compared unsigned, so the UTF-8 bytes of a non-Latin folder name are not taken for
// control characters. Text made only of blanks comes back empty.
std::string TrimControls(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  // A stat that fails for whatever reason, a denied permission included, reads as "no such
  // folder".
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeFolder(Host& host, const std::string& path) {
  // Makes one level only, with the mode further reduced by the process's umask. An existing folder
  // is a failure here, so callers test for it first if that is acceptable.
  if (mkdir(path.c_str(), 0755) == 0) return true;
  host.ShowMessage("Невозможно создать папку: \r" + path);
  return false;
}

}  // namespace

std::string AppDataFolder() {
  std::string home;
  try {
    home = platform::UserHomeFolder();
  } catch (const std::runtime_error&) {
    throw AppDataError("Системная функция GetSpecialFolder вызвала ошибку.");
  }
  std::string folder = TrimControls(home);
  // Must come before back(), which is undefined on an empty string.
  if (folder.empty()) throw AppDataError("Системная функция GetSpecialFolder вернула пустую строку.");
  // "/home/u" becomes "/home/u/", while "/" stays as it is; the builders below rely on this when
  // they append names directly.
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string ClientRoot() { return AppDataFolder() + ".brindlevale/"; }

platform::FolderHandle OpenDataFolder(const std::string& path) { return platform::OpenFolderBeneath(ClientRoot(), path); }

void ReplaceDataFile(const std::string& path, std::string_view bytes, std::uint32_t mode, platform::ModeRule rule) {
  // The path is split in two: its folder is opened as a handle, and the file is then replaced by
  // name within that handle.
  platform::ReplaceFileAtomically(OpenDataFolder(platform::FolderOfPath(path)), platform::NameOfPath(path), bytes, mode,
                                  rule);
}
std::string ClientFolder(const std::string& client) { return ClientRoot() + client + "/"; }
std::string ClientBinFolder(const std::string& client) { return ClientFolder(client) + "bin/"; }
std::string ClientModsFolder(const std::string& client) { return ClientFolder(client) + "mods/"; }
std::string ClientCoremodsFolder(const std::string& client) { return ClientFolder(client) + "coremods/"; }
std::string ClientResourcesFolder(const std::string& client) { return ClientFolder(client) + "resources/"; }
std::string RuntimeFolder() { return ClientRoot() + "runtime/"; }
std::string CacheFolder() { return ClientRoot() + "cache/"; }
std::string SettingsFilePath() { return ClientRoot() + "brindlevale.cfg"; }
std::string ScreenshotsFolder() { return ClientRoot() + "screenshots"; }

bool ClientRootExists() { return IsDirectory(ClientRoot()); }
bool ClientFolderExists(const std::string& client) { return IsDirectory(ClientFolder(client)); }

bool SettingsFileExists() {
  struct stat info {};
  // A folder standing at this path does not count as a settings file.
  return stat(SettingsFilePath().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CreateClientRoot(Host& host) { return MakeFolder(host, ClientRoot()); }
// Needs the client root in place, so CreateClientRoot has to succeed first on a fresh system.
bool CreateClientFolder(Host& host, const std::string& client) { return MakeFolder(host, ClientFolder(client)); }

}  // namespace brv::storage
