// Kept under Qt: Qt's keys, focus, mouse clicks and window buttons on the login panel.
// The login panel under Qt: typed texts, the keyboard focus, the bad-login
// answers and the title buttons as Qt delivers them. Which screen each
// answer of the service leads to, and the hand-off, are tested over the fake
// toolkit (tests/window/login_test.cpp).
#include <QApplication>
#include <QLineEdit>
#include <filesystem>
#include <QTest>
#include <QTimer>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "launcher/image_button.h"
#include "launcher/picture.h"
#include "launcher/shadow_label.h"
#include "tests/account/service_side.h"
#include "tests/launcher/window_fixture.h"
#include "window/panel_home.h"

namespace brv::test {
namespace {

using namespace std::chrono_literals;

class LoginTest : public WindowTest {
 protected:
  // Starts the window against the service and waits for the login panel.
  void StartUp() {
    ServeScripts();
    MakeWindow();
    Show(true);
    ASSERT_TRUE(WaitUntil([&] { return Shown("jpLogin"); }, 5s));
    // Sounds made while starting are dropped, so a test counts only those of its own clicks.
    sounds.clear();
  }

  void Type(const char* edit, const QString& text) { TypeText(Find<QLineEdit>(edit), text); }
  // Clicks 5 pixels inside the top left corner, not in the centre.
  void Click(const char* name) { QTest::mouseClick(Widget(name), Qt::LeftButton, {}, QPoint(5, 5)); }

  std::string Accepted(const std::string& session, const std::string& account) {
    return AcceptedLogin(window(), session, account);
  }
};

TEST_F(LoginTest, AnAcceptedLoginShowsTheMenuWithTheBalance) {
  StartUp();
  const std::string reply = Accepted("S3SS10N", "Player");
  loginReply = [reply] { return FaultReply::Body(reply); };
  Type("jeUser", QStringLiteral("Игрок"));
  Type("jePassword", QStringLiteral("пароль 1"));
  Click("jiConnect");
  EXPECT_FALSE(Shown("jpLogin"));
  EXPECT_TRUE(Shown("jbaWait"));
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpMenu"); }, 5s));
  EXPECT_EQ(Widget("jpMenu")->pos(), QPoint(window::kPanelHome.x, window::kPanelHome.y));
  EXPECT_EQ(Find<launcher::ShadowLabel>("rlBalance")->Text(), std::string("Ваш баланс: 150 руб."));
  EXPECT_FALSE(Shown("jpInfo"));
  EXPECT_EQ(sounds, std::vector<std::string>{"CLICK"});

  // What was typed through Qt went out in Windows-1251, with the machine identity.
  ExpectLoggedIn(window(), "Игрок", "пароль 1", "S3SS10N", "Player");

  // The identity check runs once after the balance and finds the same machine.
  ASSERT_TRUE(WaitUntil([&] { return !Find<QTimer>("tIcons")->isActive(); }, 2s));
  RunFor(300ms);
  EXPECT_EQ(ends, 0);
}

TEST_F(LoginTest, ARejectedLoginAsksAndEitherAnswerGoesBackToTheLoginPanel) {
  StartUp();
  loginReply = [] { return FaultReply::Body("Bad login"); };
  Type("jeUser", QStringLiteral("name"));
  Type("jePassword", QStringLiteral("wrong"));
  // The second round starts from the panel the first answer brought back and types nothing, so it
  // also depends on the login and password being kept.
  for (const char* answer : {"jiBadLoginYes", "jiBadLoginNo"}) {
    SCOPED_TRACE(answer);
    links.clear();
    Click("jiConnect");
    ASSERT_TRUE(WaitUntil([&] { return Shown("jiBadLoginYes"); }, 5s));
    EXPECT_TRUE(Shown("jiBadLoginNo"));
    // Drops the sound of the connect click, leaving only that of the answer.
    sounds.clear();
    Click(answer);
    EXPECT_FALSE(Shown("jpInfo"));
    EXPECT_TRUE(Shown("jpLogin"));
    EXPECT_EQ(Find<QLineEdit>("jeUser")->text(), QStringLiteral("name"));
    EXPECT_EQ(Find<QLineEdit>("jePassword")->text(), QStringLiteral("wrong"));
    EXPECT_EQ(sounds, std::vector<std::string>{"CLICK"});
    // Only the yes button opens a link; no must leave the list empty.
    const std::vector<std::string> opened =
        std::string(answer) == "jiBadLoginYes" ? std::vector<std::string>{codec::DecodeText(deployment.badLoginLink)}
                                               : std::vector<std::string>{};
    EXPECT_EQ(links, opened);
  }
  EXPECT_EQ(ends, 0);
}

// The login panel appears with the keyboard in the account name, or in the
// password when the settings filled the name in; what the player types goes
// there, and Tab and Shift+Tab move between the two fields alone.
TEST_F(LoginTest, TheKeyboardIsInTheNameOrInThePasswordWhenTheNameIsKnownAndTabMovesBetweenThem) {
  struct Case {
    const char* storedName;
    const char* focused;
    const char* other;
  };
  for (const Case& c : {Case{"", "jeUser", "jePassword"}, Case{"stored", "jePassword", "jeUser"}}) {
    SCOPED_TRACE(c.focused);
    home.Write(".brindlevale/brindlevale.cfg", std::string("[brindlevale]\nlogin=") + c.storedName + "\n");
    StartUp();
    widget().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget()));
    auto* focused = Find<QLineEdit>(c.focused);
    auto* other = Find<QLineEdit>(c.other);
    EXPECT_EQ(QApplication::focusWidget(), focused);
    const QString before = focused->text();
    QTest::keyClick(widget().windowHandle(), 'a');
    QTest::keyClick(widget().windowHandle(), 'b');
    EXPECT_EQ(focused->text(), before + QStringLiteral("ab"));
    QTest::keyClick(widget().windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other);
    QTest::keyClick(widget().windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), focused) << "the two fields alone";
    // Shift+Tab, as the keyboard gives it.
    QTest::keyClick(widget().windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), other);
    QTest::keyClick(widget().windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), focused);
  }
}

// While the options panel covers the login panel, what the player types goes
// into neither field; once it closes, the keys are in the name again.
TEST_F(LoginTest, NothingTypedGoesIntoTheFieldsTheOptionsPanelCovers) {
  StartUp();
  widget().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&widget()));
  QTest::mouseClick(Widget("jiOptionsIcon"), Qt::LeftButton);
  ASSERT_TRUE(Shown("jpStartOptions"));
  QTest::keyClick(widget().windowHandle(), 'a');
  EXPECT_EQ(Find<QLineEdit>("jeUser")->text(), QString());
  EXPECT_EQ(Find<QLineEdit>("jePassword")->text(), QString());
  QTest::mouseClick(Widget("jiApply"), Qt::LeftButton);
  QTest::keyClick(widget().windowHandle(), 'b');
  EXPECT_EQ(Find<QLineEdit>("jeUser")->text(), QStringLiteral("b"));
}

TEST_F(LoginTest, TheTitleButtonsCloseAndMinimiseTheQtWindow) {
  StartUp();
  Click("jiMinimize");
  EXPECT_TRUE(widget().isMinimized());
  EXPECT_EQ(sounds.size(), 1u);
  widget().showNormal();

  Click("jiCloseTop");
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(sounds.size(), 2u);
  window().ShowScreen(ScreenBanned);
  Click("jiInfoClose");
  EXPECT_EQ(ends, 2);
}

TEST_F(LoginTest, ASecondStartBringsTheWindowForwardUnlessItIsHidden) {
  StartUp();
  widget().showMinimized();
  window().ComeForward();
  EXPECT_FALSE(widget().isMinimized());
  EXPECT_TRUE(widget().isVisible());
  // Hidden differs from minimised: the window is hidden once a game has started, and a second
  // start must not bring it back.
  widget().hide();
  window().ComeForward();
  EXPECT_FALSE(widget().isVisible());
}

}  // namespace
}  // namespace brv::test
