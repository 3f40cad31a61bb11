// The Windows launcher of a player whose profile folder has Cyrillic letters
// and a blank (C:\users\Иван Петров): every feature that touches a path,
// from the settings file to the hand-off, under Wine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "server/account_store.h"
#include "server/data_folder.h"
#include "tests/e2e/launcher_under_wine.h"
#include "tests/support/game_command.h"
#include "tests/support/game_report.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kProfileName = "Иван Петров";
constexpr const char* kProfile = "C:\\users\\Иван Петров";

// How a Windows program names a file of this machine (drive Z: is "/").
std::string OnDriveZ(const fs::path& path) {
  std::string windows = "Z:" + path.string();
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

// A registry value of the expandable text kind, as a registry file writes it.
std::string ExpandableText(const std::string& utf8) {
  static const char kDigits[] = "0123456789abcdef";
  std::string value = "hex(2):";
  for (const char16_t unit : QString::fromStdString(utf8).toStdU16String() + u'\0')
    for (const int byte : {unit & 0xFF, unit >> 8}) value += {kDigits[byte >> 4], kDigits[byte & 15], ','};
  value.pop_back();
  return value;
}

// A registry file that regedit imports: UTF-16 with its byte order mark.
void WriteRegistryFile(const fs::path& file, const std::string& utf8) {
  const std::u16string text = u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n" + QString::fromStdString(utf8).toStdU16String();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

constexpr const char* kShellFolders =
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders]\r\n";
constexpr const char* kFoundShellFolders =
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\r\n";
constexpr const char* kProfileFolderValue = "\"{5E6C858F-0E22-4760-9AFE-EA3317B67173}\"";  // FOLDERID_Profile
constexpr const char* kFolderOpenCommand = "HKEY_CLASSES_ROOT\\Folder\\shell\\open\\command";

// The prefix's user shell folders point into the profile C:\users\Иван Петров,
// and the shell opens a folder with a recorder of its arguments; the case
// puts the prefix's own values back when it ends.
class WindowsLauncherInACyrillicProfile : public LauncherUnderWine {
 protected:
  static fs::path Profile() { return UsersFolder() / kProfileName; }
  fs::path ClientRoot() const override { return Profile() / "AppData/Roaming/.brindlevale"; }
  static std::string ClientRootForWindows() { return std::string(kProfile) + "\\AppData\\Roaming\\.brindlevale"; }
  fs::path Data() const { return serviceData.path() / "data"; }
  fs::path OpenedFolders() const { return opener.path() / "folders-opened.txt"; }

  std::map<std::string, std::string> LauncherEnvironment() const override {
    std::map<std::string, std::string> environment = LauncherUnderWine::LauncherEnvironment();
    environment["BRV_ARGUMENTS_OUT"] = OnDriveZ(OpenedFolders());  // for the recorder the shell starts
    return environment;
  }

  void StartPeer() override {
    if (!CopyDemoData(Data())) FAIL() << "no demo data (javac and jar are needed)";
    ASSERT_NO_FATAL_FAILURE(MakeWindowsRuntime(Data()));
    Serve(Data());
    fs::create_directories(Profile() / "AppData/Roaming");
    fs::create_directories(Profile() / "Pictures");
    QImage(64, 32, QImage::Format_ARGB32).save(QString::fromStdString((Profile() / "Pictures/skin.png").string()));
    QImage(22, 17, QImage::Format_ARGB32).save(QString::fromStdString((Profile() / "Pictures/cloak.png").string()));
    const char* recorder = std::getenv("BRV_PRINT_ARGUMENTS");
    ASSERT_TRUE(recorder && *recorder) << "BRV_PRINT_ARGUMENTS names the Windows build's print-arguments.exe";
    changedRegistry_ = true;
    ASSERT_NO_FATAL_FAILURE(ImportRegistry(ShellFolders(kProfile, ExpandableText(kProfile)) + "[" + kFolderOpenCommand +
                                           "]\r\n@=\"\\\"" + Escaped(OnDriveZ(recorder)) + "\\\" \\\"%1\\\"\"\r\n"));
  }

  void TearDown() override {
    // The shell keeps what it found in "Shell Folders" too: those go, to be found anew.
    if (changedRegistry_)
      ImportRegistry(ShellFolders("%USERPROFILE%", "-") + kFoundShellFolders + "\"AppData\"=-\r\n\"My Pictures\"=-\r\n" +
                     kProfileFolderValue + "=-\r\n\r\n[-" + kFolderOpenCommand + "]\r\n");
    LauncherUnderWine::TearDown();
  }

  // Waits for a window of the launcher besides its main one (a dialog, a
  // message box), clicks at inWindow to give it the keyboard, then presses
  // keys; false when none came.
  bool InTheNextWindow(QPoint inWindow, const std::vector<std::string>& keys) const {
    std::string other;
    const bool shown = WaitUntil(
        [&] {
          for (const std::string& id : LauncherWindows())
            if (id != windowId) other = id;
          return !other.empty();
        },
        30s);
    if (!shown) return false;
    const QPoint at = Geometry(other).topLeft() + inWindow;
    std::vector<std::string> command = {"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"};
    command.insert(command.end(), keys.begin(), keys.end());
    X(command);
    return true;
  }

  // Waits until the launcher shows its main window alone.
  bool OnlyTheMainWindow() const {
    return WaitUntil([&] { return LauncherWindows() == std::vector<std::string>{windowId}; }, 15s);
  }

 private:
  static std::string Escaped(std::string text) {
    std::string out;
    for (const char c : text) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
  }

  void ImportRegistry(const std::string& entries) const {
    const fs::path file = logs.path() / "profile.reg";
    WriteRegistryFile(file, entries);
    ProcessOptions options;
    options.env = LauncherEnvironment();
    options.timeout = 60s;
    const ProcessResult imported = RunProcess({WineProgram(), "regedit", "/S", OnDriveZ(file)}, options);
    ASSERT_EQ(imported.exitCode, 0) << imported.out << imported.err;
  }

  // The user shell folders' entries: AppData and Pictures in profile, and
  // the profile's own value (a registry file's text, "-" to delete it).
  static std::string ShellFolders(const std::string& profile, const std::string& profileValue) {
    return std::string(kShellFolders) + "\"AppData\"=" + ExpandableText(profile + "\\AppData\\Roaming") +
           "\r\n\"My Pictures\"=" + ExpandableText(profile + "\\Pictures") + "\r\n" + kProfileFolderValue + "=" +
           profileValue + "\r\n\r\n";
  }

  bool changedRegistry_ = false;
};

TEST_F(WindowsLauncherInACyrillicProfile, EveryPathWorksFromTheSettingsToTheHandOff) {
  fs::create_directories(ClientRoot() / "rudida/mods");
  std::ofstream(ClientRoot() / "rudida/mods/foreign.zip") << "not one of the client's files";

  // A first run makes the settings file and remembers the password.
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(WaitForLoginPanel(30s));
  EXPECT_TRUE(WaitForSetting("memalloc=1", 5s)) << "the settings file in the profile's data folder";
  FillEdit(kJeUser, kPlayer);
  FillEdit(kJePassword, kPassword);
  ClickAt(kLSavePasswordPlaceHolder.center());
  ASSERT_TRUE(WaitForSetting("savedata=1", 5s));
  EXPECT_THAT(Settings(), Not(HasSubstr(kPassword))) << "the password is kept protected";
  ClickAt(kJiCloseTop.center());
  ASSERT_EQ(launcher->Wait(15s), std::optional<int>(0));

  // A second run logs in with the remembered password.
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(WaitForLoginPanel(30s));
  ClickAt(kJiConnect.center());
  ASSERT_TRUE(WaitForMenu()) << "logged in with the remembered password";

  // The screenshots folder is made and handed to the shell, named as Windows names it.
  ClickAt(kJiScreenshotsIcon.center());
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(OpenedFolders()); }, 20s)) << "the shell was asked to open nothing";
  EXPECT_TRUE(fs::is_directory(ClientRoot() / "screenshots"));
  EXPECT_THAT(Lines(ReadFileBytes(OpenedFolders().string())),
              Contains("crt=" + ClientRootForWindows() + "\\screenshots"));

  // Both dialogs open in the profile's Pictures folder: the picture's bare
  // name is found there, and the upload goes through.
  const service::DataFolder data(Data());
  const struct {
    const char* kind;
    QRect button;
    const char* file;
    fs::path stored;
  } kUploads[] = {{"skin", kJiSkinUpload, "skin.png", data.Skins() / "player.png"},
                  {"cloak", kJiUploadCloak, "cloak.png", data.Cloaks() / "player.png"}};
  for (const auto& upload : kUploads) {
    SCOPED_TRACE(upload.kind);
    ClickAt(upload.button.center());
    // The dialog's "Look in" label, which leaves the keyboard in its file name field.
    ASSERT_TRUE(InTheNextWindow({30, 12}, {"type", "--delay", "20", upload.file})) << "no file dialog";
    X({"xdotool", "key", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(upload.stored); }, 20s)) << "the service has no " << upload.kind;
    EXPECT_EQ(ReadFileBytes(upload.stored.string()),
              ReadFileBytes((Profile() / "Pictures" / upload.file).string()));
    ASSERT_TRUE(InTheNextWindow({10, 10}, {"key", "Return"})) << "no message of the upload";
    ASSERT_TRUE(OnlyTheMainWindow());
  }

  // The update, the structure check, the options patch, the game start and the hand-off.
  ClickAt(kJiStartJVM.center());
  ASSERT_TRUE(ExpectTheGameStartToHideAndHandOver(90s, 20s).has_value());
  const Report report = ReportOfTheGame();
  const std::vector<std::string> received = CommandOf(report);
  const auto mainClass = std::find(received.begin(), received.end(), "net.minecraft.client.Minecraft");
  ASSERT_GE(received.end() - mainClass, 3) << "the main class, the account and the session";
  const std::string session = *(mainClass + 2);
  EXPECT_EQ(received, ExpectedGameCommand(deployment::LauncherSystem::Windows, "rudida", ClientRootForWindows(), 768, kPlayer, session));
  EXPECT_EQ(Value(report, "handoff"), "found");
  EXPECT_EQ(HandedOverSession(Value(report, "handoff.hex")), session);
  service::AccountStore store(data.Database(), false);
  const auto issued = store.FindSession(session);
  ASSERT_TRUE(issued.has_value());
  EXPECT_EQ(issued->account, kPlayer);

  ExpectSameFiles(Data() / "files/runtime" / RuntimeArchitecture(), ClientRoot() / "runtime");
  ExpectSameFiles(Data() / "files/rudida", ClientRoot() / "rudida");
  EXPECT_FALSE(fs::exists(ClientRoot() / "rudida/mods/foreign.zip"));
  EXPECT_THAT(ReadFileBytes((ClientRoot() / "rudida/options.txt").string()), HasSubstr("skin:brindlevale_combined.zip"));
}

}  // namespace
}  // namespace brv::test
