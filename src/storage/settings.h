#pragma once
// The settings file "brindlevale.cfg" in the data folder: one section
// "brindlevale" with the keys "login", "password", "savedata", "group" and
// "memalloc" (in this order in a new file). Other keys and sections are kept
// as they are; every write replaces the file atomically, so a crash or a full
// disk never leaves it damaged. The remembered password is stored protected
// (platform/protect.h). A value in the protected form that does not open
// (sealed for another user or machine, or damaged) reads as an empty
// password; any other value is a password kept in the clear, taken as it
// stands, and the next save protects it.
//
// How the window uses this (SettingsLoading is the window's own flag):
// 1. On its first showing, after the data folder exists: CreateDefaultSettings
//    when SettingsFileExists() is false, then ReadSettings. A false result or
//    std::nullopt ends the program (the message has been shown).
// 2. Around putting ReadSettings' values into its controls it sets
//    SettingsLoading, so the change handlers of jeUser, jePassword and the
//    remember-password box do not save while it fills them; it clears the flag
//    afterwards (also when a step fails).
// 3. It calls SaveSettings with its current values after every change of
//    jeUser or jePassword, a click into jeUser, each click on the
//    remember-password box (a false result ends the program there), after a
//    change of the client list and when the memory choice is applied (the
//    result is not looked at there). Never while SettingsLoading is set, and
//    not at exit.
#include <optional>
#include <string>

#include "common/host.h"

namespace brv::storage {

inline constexpr const char* kSettingsSection = "brindlevale";

// The five remembered values, as the window holds them. Texts are Windows-1251.
struct LauncherSettings {
  std::string login;          // jeUser's text
  std::string password;       // jePassword's text (in the clear here, protected in the file)
  bool savePassword = false;  // the remember-password tick scbPasswordSave is shown
  int group = 0;              // SelectedGroup
  int memoryChoice = 1;       // MemoryChoice
};

// What ReadSettings gives the window and the launcher's variables.
struct SettingsRead {
  std::string login;                    // into jeUser
  bool savePassword = false;            // show scbPasswordSave exactly when true
  std::optional<std::string> password;  // into jePassword when set (only with savePassword);
                                        // otherwise jePassword is left as it is
  int selectedGroup = 0;                // SelectedGroup (an index of the client list,
                                        // clients::ListEntries): select it in cbServerGroup and
                                        // caption pServerGroupPlaceHolder " " + the entry's text
  bool is64Bit = false;                 // Is64BitWindows as evaluated once for this read: update
                                        // the 64-bit warning (jlArchitectWarning) with it
  int memoryChoice = 1;                 // MemoryChoice (0 to 5)
  int initialMemoryMb = 256;            // InitialMemoryMb
  int maximumMemoryMb = 768;            // MaximumMemoryMb (the table's value, capped)
};

// Writes the defaults: "login" and "password" empty, "savedata" 0, "group" 0,
// "memalloc" 1. True when written; otherwise shows "Невозможно создать файл
// настроек!" and returns false. The file as it was stays untouched on failure.
bool CreateDefaultSettings(Host& host);

// Reads the file: missing keys and values that are not numbers take their
// defaults (login and password empty, savedata false, group 0, memalloc 3 on a
// 64-bit system and 1 otherwise); a group outside the client list becomes 0, a
// memalloc outside 0 to 5 the default. A missing file reads as empty, as the
// profile functions do. When the file cannot be read, shows "Ошибка при
// чтении файла настроек!" and returns std::nullopt. Never writes the file.
std::optional<SettingsRead> ReadSettings(Host& host);

// Writes the five values ("password" protected when savePassword, else
// empty). True when written; otherwise shows "Невозможно сохранить файл
// настроек!" and returns false, and the file stays as it was.
bool SaveSettings(Host& host, const LauncherSettings& settings);

}  // namespace brv::storage
