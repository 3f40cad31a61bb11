#include "storage/paths.h"

#include "platform/app_data_folder.h"
#include "platform/file_system.h"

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

// name as a folder text: with the system's separator at its end.
std::string Folder(const std::string& name) { return name + platform::PathSeparator(); }

bool MakeFolder(Host& host, const std::string& path) {
  if (platform::MakeFolder(path)) return true;
  host.ShowMessage("Невозможно создать папку: \r" + path);
  return false;
}

}  // namespace

std::string AppDataFolder() {
  std::string home;
  try {
    home = platform::ApplicationDataFolder();
  } catch (const std::runtime_error&) {
    throw AppDataError("Системная функция GetSpecialFolder вызвала ошибку.");
  }
  std::string folder = TrimControls(home);
  if (folder.empty()) throw AppDataError("Системная функция GetSpecialFolder вернула пустую строку.");
  if (!platform::IsPathSeparator(folder.back())) folder += platform::PathSeparator();
  return folder;
}

std::string ClientRoot() { return AppDataFolder() + Folder(".brindlevale"); }

platform::FolderHandle OpenDataFolder(const std::string& path) { return platform::OpenFolderBeneath(ClientRoot(), path); }

void ReplaceDataFile(const std::string& path, std::string_view bytes, std::uint32_t mode, platform::ModeRule rule) {
  platform::ReplaceFileAtomically(OpenDataFolder(platform::FolderOfPath(path)), platform::NameOfPath(path), bytes, mode,
                                  rule);
}
std::string ClientFolder(const std::string& client) { return ClientRoot() + Folder(client); }
std::string ClientBinFolder(const std::string& client) { return ClientFolder(client) + Folder("bin"); }
std::string ClientModsFolder(const std::string& client) { return ClientFolder(client) + Folder("mods"); }
std::string ClientCoremodsFolder(const std::string& client) { return ClientFolder(client) + Folder("coremods"); }
std::string ClientResourcesFolder(const std::string& client) { return ClientFolder(client) + Folder("resources"); }
std::string RuntimeFolder() { return ClientRoot() + Folder("runtime"); }
std::string CacheFolder() { return ClientRoot() + Folder("cache"); }
std::string SettingsFilePath() { return ClientRoot() + "brindlevale.cfg"; }
std::string ScreenshotsFolder() { return ClientRoot() + "screenshots"; }

bool ClientRootExists() { return platform::IsFolder(ClientRoot()); }
bool ClientFolderExists(const std::string& client) { return platform::IsFolder(ClientFolder(client)); }

bool SettingsFileExists() {
  return platform::IsRegularFile(SettingsFilePath());
}

bool CreateClientRoot(Host& host) { return MakeFolder(host, ClientRoot()); }
// Needs the client root in place, so CreateClientRoot has to succeed first on a fresh system.
bool CreateClientFolder(Host& host, const std::string& client) { return MakeFolder(host, ClientFolder(client)); }

}  // namespace brv::storage
