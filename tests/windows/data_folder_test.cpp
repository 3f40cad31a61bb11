// The data folder inside a user folder with Cyrillic letters and a blank: the
// application-data folder as the shell reports it, and every layer that
// touches files under it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "codec/md5.h"
#include "common/host.h"
#include "platform/folder_handle.h"
#include "platform/ini_file.h"
#include "platform/whole_file.h"
#include "storage/paths.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/wine_support.h"
#include "update/download.h"

namespace brv::storage {
namespace {

using test::RedirectedAppData;

class Messages : public Host {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

TEST(DataFolder, AUserFolderWithCyrillicLettersWorksThroughout) {
  test::TempDir dir;
  const std::filesystem::path roaming = dir.path() / test::PathOf("Пользователь Иван") / "AppData" / "Roaming";
  std::filesystem::create_directories(roaming);
  RedirectedAppData redirect(roaming);

  // The folder texts are Windows' own: "\" between the names and at the end.
  EXPECT_EQ(AppDataFolder(), test::Utf8(roaming) + "\\");
  EXPECT_EQ(ClientRoot(), test::Utf8(roaming) + "\\.brindlevale\\");
  EXPECT_EQ(ClientBinFolder("doduv"), test::Utf8(roaming) + "\\.brindlevale\\doduv\\bin\\");
  Messages messages;
  EXPECT_FALSE(ClientRootExists());
  ASSERT_TRUE(CreateClientRoot(messages));
  EXPECT_TRUE(ClientRootExists());
  EXPECT_TRUE(CreateClientFolder(messages, "rudida"));
  EXPECT_TRUE(ClientFolderExists("rudida"));
  EXPECT_TRUE(std::filesystem::is_directory(roaming / ".brindlevale" / "rudida"));

  platform::IniFile settings;
  settings.WriteString("brindlevale", "login", "\xC8\xE2\xE0\xED");  // Windows-1251 "Иван"
  settings.Save(SettingsFilePath(), 0600);
  EXPECT_TRUE(SettingsFileExists());
  EXPECT_EQ(platform::IniFile::Load(SettingsFilePath()).ReadString("brindlevale", "login"), "\xC8\xE2\xE0\xED");

  ASSERT_TRUE(std::filesystem::create_directory(roaming / ".brindlevale" / "cache"));
  update::DownloadClient download;
  const std::string copy = CacheFolder() + "rudida.md5";
  ASSERT_TRUE(download.DownloadToFile(test::FaultBase() + "/body/3",
                                      platform::OpenFolderBeneath(ClientRoot(), CacheFolder()), "rudida.md5", nullptr));
  EXPECT_EQ(platform::ReadWholeFile(copy), "abc");
  EXPECT_EQ(codec::Md5Hex(codec::Md5OfFile(copy, codec::kMd5Chunk)), "900150983CD24FB0D6963F7D28E17F72");

  // A folder that cannot be made is named in the message.
  EXPECT_FALSE(CreateClientFolder(messages, "rudida"));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], "Невозможно создать папку: \r" + ClientFolder("rudida"));
}

}  // namespace
}  // namespace brv::storage
