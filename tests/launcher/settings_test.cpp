// The settings file as the window reads and writes it.
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "codec/cp1251.h"
#include "launcher/owner_drawn_list.h"
#include "launcher/plain_panel.h"
#include "tests/launcher/window_fixture.h"

namespace brv::test {
namespace {

using namespace std::chrono_literals;

class SettingsTest : public WindowTest {
 protected:
  std::string SettingsPath() const { return home / ".brindlevale/brindlevale.cfg"; }
  void WriteSettings(const std::string& text) { home.Write(".brindlevale/brindlevale.cfg", text); }
  // The showing reads or creates the settings file; with the start-up held back, these tests need
  // no answers from the service.
  void ShowWithoutStartUp() {
    MakeWindow();
    Show(false);
  }
};

TEST_F(SettingsTest, TheFirstStartCreatesTheDefaultsAndReadsThemBack) {
  ShowWithoutStartUp();
  // No file exists yet, so the showing writes this one, with CR LF line ends, and fills the window
  // from it: memalloc=1 becomes choice 1 and 768 MB.
  EXPECT_EQ(Settings(), "[brindlevale]\r\nlogin=\r\npassword=\r\nsavedata=0\r\ngroup=0\r\nmemalloc=1\r\n");
  EXPECT_TRUE(Widget("scbPasswordSave")->isHidden());
  EXPECT_EQ(Find<launcher::PlainPanel>("pServerGroupPlaceHolder")->Caption(), std::string(" RuDida [1.5.2]"));
  EXPECT_EQ(window().MemoryChoice(), 1);
  EXPECT_EQ(window().MaximumMemoryMb(), 768);
  EXPECT_EQ(ends, 0);
}

TEST_F(SettingsTest, FillingTheWindowWritesNothing) {
  // A plain password is taken as it is; any save would write it protected.
  const std::string stored = codec::Utf8ToCp1251(
      "[brindlevale]\r\nlogin=Игрок\r\npassword=secret\r\nsavedata=5\r\ngroup=2\r\nmemalloc=4\r\n");
  WriteSettings(stored);
  // Two blanks, not an unset variable: the warning expected below shows that a blank value counts
  // as 32-bit too.
  setenv("ProgramFiles(x86)", "  ", 1);  // a 32-bit system
  ShowWithoutStartUp();
  EXPECT_EQ(Find<QLineEdit>("jeUser")->text(), QStringLiteral("Игрок"));
  EXPECT_EQ(Find<QLineEdit>("jePassword")->text(), QStringLiteral("secret"));
  // savedata=5 is neither 0 nor 1, yet the mark shows: it counts as switched on.
  EXPECT_FALSE(Widget("scbPasswordSave")->isHidden());
  // The stored group is the zero-based index in the list, so 2 selects the third entry.
  EXPECT_EQ(Find<launcher::OwnerDrawnList>("cbServerGroup")->currentIndex(), 2);
  EXPECT_EQ(Find<launcher::PlainPanel>("pServerGroupPlaceHolder")->Caption(), std::string(" Doreda [1.7.10]"));
  EXPECT_FALSE(Widget("jlArchitectWarning")->isHidden()) << "Doreda on a 32-bit system";
  EXPECT_EQ(window().SelectedGroup(), 2);
  EXPECT_EQ(window().MemoryChoice(), 4);
  EXPECT_EQ(window().MaximumMemoryMb(), 1024);
  // Compared byte for byte: setting the controls from the file must not set off the save that a
  // user's own change does.
  EXPECT_EQ(Settings(), stored);
  // The environment belongs to the whole test process and would reach the tests that run later.
  unsetenv("ProgramFiles(x86)");
}

TEST_F(SettingsTest, WithoutRememberingThePasswordFieldStaysEmpty) {
  // The file does hold a password; savedata=0 is what keeps it out of the field.
  WriteSettings("[brindlevale]\nlogin=name\npassword=secret\nsavedata=0\n");
  ShowWithoutStartUp();
  EXPECT_EQ(Find<QLineEdit>("jePassword")->text(), QString());
  EXPECT_TRUE(Widget("scbPasswordSave")->isHidden());
}

TEST_F(SettingsTest, EveryKeystrokeRewritesTheFile) {
  ShowWithoutStartUp();
  // The start-up, which would bring up this panel, is held back, so the test asks for it directly.
  window().ShowLoginPanel();
  auto* user = Find<QLineEdit>("jeUser");
  auto* password = Find<QLineEdit>("jePassword");
  std::string typed;
  for (char c : std::string("pl")) {
    QTest::keyClick(user, c);
    typed += c;
    // After the first key the file says login=p, after the second login=pl, and the Backspace
    // below takes it back to p.
    EXPECT_EQ(SettingValue("login"), typed);
  }
  QTest::keyClick(user, Qt::Key_Backspace);
  EXPECT_EQ(SettingValue("login"), "p");
  // Remembering is off: the password never reaches the file.
  for (char c : std::string("pw")) {
    // The expected values are the same for both keys, so only a file deleted beforehand shows that
    // this very key wrote it again.
    std::filesystem::remove(SettingsPath());
    QTest::keyClick(password, c);
    EXPECT_EQ(SettingValue("login"), "p");
    EXPECT_EQ(SettingValue("password"), "");
    EXPECT_EQ(SettingValue("savedata"), "0");
  }
  EXPECT_TRUE(sounds.empty()) << "typing plays no sound";
}

TEST_F(SettingsTest, AClickIntoTheUserFieldSaves) {
  ShowWithoutStartUp();
  window().ShowLoginPanel();
  // The first showing has already made the file; its return after the deletion proves that the
  // click saved, although no text changed.
  std::filesystem::remove(SettingsPath());
  QTest::mouseClick(Widget("jeUser"), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
}

TEST_F(SettingsTest, TheRememberBoxTogglesTheMarkAndSavesEachTime) {
  ShowWithoutStartUp();
  window().ShowLoginPanel();
  // Typed while remembering is off, so the password first reaches the file with the click on the
  // box.
  TypeText(Find<QLineEdit>("jePassword"), QStringLiteral("secret"));
  auto* mark = Widget("scbPasswordSave");
  QWidget* box = Widget("lSavePasswordPlaceHolder");

  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(mark->isHidden());
  EXPECT_EQ(SettingValue("savedata"), "1");
  const std::string protectedForm = SettingValue("password");
  EXPECT_FALSE(protectedForm.empty());
  EXPECT_EQ(protectedForm.find("secret"), std::string::npos) << "never in the clear";

  // Deleted so that the values read next can only come from the second click's save.
  std::filesystem::remove(SettingsPath());
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(mark->isHidden());
  EXPECT_EQ(SettingValue("savedata"), "0");
  // Switching off also empties the stored password, so the protected form does not stay behind in
  // the file.
  EXPECT_EQ(SettingValue("password"), "");
  // One sound for each click on the box; the typing adds none.
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(SettingsTest, AFailedSaveIsReportedAndEndsTheProgram) {
  ShowWithoutStartUp();
  window().ShowLoginPanel();
  // A folder where the file should be: it cannot be replaced.
  std::filesystem::remove(SettingsPath());
  std::filesystem::create_directory(SettingsPath());
  // Must exist before the key is sent: the message box is modal and holds up keyClick until
  // something presses OK.
  MessageAnswerer answerer;
  QTest::keyClick(Find<QLineEdit>("jeUser"), 'a');
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Невозможно сохранить файл настроек!"));
  EXPECT_EQ(ends, 1);
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeMadeEndsTheProgramAtTheFirstShowing) {
  std::filesystem::create_directories(SettingsPath());  // a folder in the file's place
  MessageAnswerer answerer;
  MakeWindow();
  // The start-up is allowed here on purpose. With false the fixture itself would stop tAnimation,
  // and the last check would prove nothing.
  Show(true);
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].text, QStringLiteral("Невозможно создать файл настроек!"));
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(Find<QTimer>("tAnimation")->isActive()) << "no start-up after a failed showing";
}

}  // namespace
}  // namespace brv::test
