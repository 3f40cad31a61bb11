// The settings file as the window reads it at its first showing and writes
// it when a save fails.
#include <filesystem>

#include "codec/cp1251.h"
#include "tests/support/scoped_env.h"
#include "tests/window/window_fixture.h"

namespace brv::test {
namespace {

class SettingsTest : public FakeWindowTest {
 protected:
  std::filesystem::path SettingsPath() const { return home / ".brindlevale/brindlevale.cfg"; }
  void WriteSettings(const std::string& text) { home.Write(".brindlevale/brindlevale.cfg", text); }
  void ShowWithoutStartUp() {
    MakeWindow();
    Show(false);
  }
};

TEST_F(SettingsTest, TheFirstStartCreatesTheDefaultsAndReadsThemBack) {
  ShowWithoutStartUp();
  EXPECT_EQ(Settings(), "[brindlevale]\r\nlogin=\r\npassword=\r\nsavedata=0\r\ngroup=0\r\nmemalloc=1\r\n");
  EXPECT_FALSE(Get<FakePicture>("scbPasswordSave").Visible());
  EXPECT_EQ(Get<FakePlainPanel>("pServerGroupPlaceHolder").Caption(), std::string(" RuDida [1.5.2]"));
  EXPECT_EQ(window().MemoryChoice(), 1);
  EXPECT_EQ(window().MaximumMemoryMb(), 768);
  EXPECT_EQ(ends, 0);
}

TEST_F(SettingsTest, FillingTheWindowWritesNothing) {
  // A plain password is taken as it is; any save would write it protected.
  const std::string stored = codec::Utf8ToCp1251(
      "[brindlevale]\r\nlogin=Игрок\r\npassword=secret\r\nsavedata=5\r\ngroup=2\r\nmemalloc=4\r\n");
  WriteSettings(stored);
  ScopedEnv bits("ProgramFiles(x86)", "  ");  // a 32-bit system
  ShowWithoutStartUp();
  EXPECT_EQ(Get<FakeEdit>("jeUser").Text(), "Игрок");
  EXPECT_EQ(Get<FakeEdit>("jePassword").Text(), "secret");
  EXPECT_TRUE(Get<FakePicture>("scbPasswordSave").Visible());
  EXPECT_EQ(Get<FakeList>("cbServerGroup").SelectedIndex(), 2);
  EXPECT_EQ(Get<FakePlainPanel>("pServerGroupPlaceHolder").Caption(), std::string(" Doreda [1.7.10]"));
  EXPECT_TRUE(Get<FakeLabel>("jlArchitectWarning").Visible()) << "Doreda on a 32-bit system";
  EXPECT_EQ(window().SelectedGroup(), 2);
  EXPECT_EQ(window().MemoryChoice(), 4);
  EXPECT_EQ(window().MaximumMemoryMb(), 1024);
  EXPECT_EQ(Settings(), stored);
}

TEST_F(SettingsTest, WithoutRememberingThePasswordFieldStaysEmpty) {
  WriteSettings("[brindlevale]\nlogin=name\npassword=secret\nsavedata=0\n");
  ShowWithoutStartUp();
  EXPECT_EQ(Get<FakeEdit>("jePassword").Text(), "");
  EXPECT_FALSE(Get<FakePicture>("scbPasswordSave").Visible());
}

TEST_F(SettingsTest, AFailedSaveIsReportedAndEndsTheProgram) {
  ShowWithoutStartUp();
  window().ShowLoginPanel();
  // A folder where the file should be: it cannot be replaced.
  std::filesystem::remove(SettingsPath());
  std::filesystem::create_directory(SettingsPath());
  Get<FakeEdit>("jeUser").SetText("a");
  ASSERT_EQ(kit().messages.size(), 1u);
  EXPECT_EQ(kit().messages[0].second, "Невозможно сохранить файл настроек!");
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace brv::test
