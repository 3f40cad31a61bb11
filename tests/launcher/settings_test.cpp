// Kept under Qt: the keys and clicks Qt delivers to the login fields and the remember box.
// The keys and clicks that Qt delivers to the login fields and the remember
// box, each saving the settings file. What the window reads from the file and
// does when a save fails is tested over the fake toolkit
// (tests/window/settings_test.cpp).
#include <QLineEdit>
#include <QTest>
#include <filesystem>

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

}  // namespace
}  // namespace brv::test
