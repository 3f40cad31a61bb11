#include "storage/settings.h"

#include "clients/game_clients.h"
#include "platform/ini_file.h"
#include "platform/protect.h"
#include "platform/word_size.h"
#include "storage/memory_choice.h"
#include "storage/paths.h"

namespace brv::storage {
namespace {

// The file holds the account name and the sealed password: the user's alone.
constexpr std::uint32_t kNewSettingsFileMode = 0600;

// A new file lists "password" before "savedata", a save writes "savedata"
// first: the order in which keys missing from a file are added.
enum class KeyOrder { NewFile, Save };

void WriteValues(platform::IniFile& file, const LauncherSettings& values, const std::string& storedPassword,
                 KeyOrder order) {
  file.WriteString(kSettingsSection, "login", values.login);
  if (order == KeyOrder::NewFile) file.WriteString(kSettingsSection, "password", storedPassword);
  file.WriteBool(kSettingsSection, "savedata", values.savePassword);
  if (order == KeyOrder::Save) file.WriteString(kSettingsSection, "password", storedPassword);
  file.WriteInteger(kSettingsSection, "group", values.group);
  file.WriteInteger(kSettingsSection, "memalloc", values.memoryChoice);
}

// A value in the protected form that does not open (sealed for another user
// or machine, or damaged) gives an empty password: sending the sealed digits
// to the service as a password could only fail, and would show them to it.
// Any other value is a password kept in the clear, used as it stands.
std::string PasswordFrom(const std::string& stored) {
  if (auto plain = platform::UnprotectText(stored)) return *plain;
  return stored.starts_with(platform::kProtectedPrefix) ? std::string() : stored;
}

SettingsRead ValuesOf(const platform::IniFile& file) {
  SettingsRead read;
  read.is64Bit = platform::Is64BitWindows();
  read.savePassword = file.ReadBool(kSettingsSection, "savedata", false);
  read.login = file.ReadString(kSettingsSection, "login").value_or("");
  if (read.savePassword) read.password = PasswordFrom(file.ReadString(kSettingsSection, "password").value_or(""));
  read.selectedGroup = file.ReadInteger(kSettingsSection, "group", 0);
  if (clients::ClientAtListIndex(read.selectedGroup) == nullptr) read.selectedGroup = 0;
  const int defaultChoice = DefaultMemoryChoice(read.is64Bit);
  read.memoryChoice = file.ReadInteger(kSettingsSection, "memalloc", defaultChoice);
  if (!MemoryTableMb(read.memoryChoice)) read.memoryChoice = defaultChoice;
  read.initialMemoryMb = kInitialMemoryMb;
  read.maximumMemoryMb = *MaximumMemoryMbFor(read.memoryChoice, read.is64Bit);
  return read;
}

}  // namespace

bool CreateDefaultSettings(Host& host) {
  try {
    const std::string path = SettingsFilePath();
    auto file = platform::IniFile::Load(path);
    WriteValues(file, LauncherSettings{"", "", false, 0, 1}, "", KeyOrder::NewFile);
    file.Save(path, kNewSettingsFileMode);
    return true;
  } catch (const std::exception&) {
    host.ShowMessage("Невозможно создать файл настроек!");
    return false;
  }
}

std::optional<SettingsRead> ReadSettings(Host& host) {
  try {
    return ValuesOf(platform::IniFile::Load(SettingsFilePath()));
  } catch (const std::exception&) {
    host.ShowMessage("Ошибка при чтении файла настроек!");
    return std::nullopt;
  }
}

bool SaveSettings(Host& host, const LauncherSettings& settings) {
  try {
    const std::string path = SettingsFilePath();
    auto file = platform::IniFile::Load(path);
    WriteValues(file, settings, settings.savePassword ? platform::ProtectText(settings.password) : "",
                KeyOrder::Save);
    file.Save(path, kNewSettingsFileMode);
    return true;
  } catch (const std::exception&) {
    host.ShowMessage("Невозможно сохранить файл настроек!");
    return false;
  }
}

}  // namespace brv::storage
