// The login against a web service on loopback: what goes out, and which
// screen each answer of the service leads to.
#include <filesystem>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "tests/account/service_side.h"
#include "tests/window/window_fixture.h"

namespace brv::test {
namespace {

class LoginTest : public FakeWindowTest {
 protected:
  std::string Accepted(const std::string& session, const std::string& account) {
    return AcceptedLogin(window(), session, account);
  }
  void Connect() { Get<FakeImageButton>("jiConnect").Click(); }
};

TEST_F(LoginTest, AnAcceptedLoginSendsTheTextsInWindows1251WithTheIdentityAndKeepsTheSession) {
  StartUp();
  const std::string reply = Accepted("S3SS10N", "Player");
  loginReply = [reply] { return FaultReply::Body(reply); };
  Get<FakeEdit>("jeUser").SetText("Игрок");
  Get<FakeEdit>("jePassword").SetText("пароль 1");
  Connect();
  EXPECT_FALSE(Shown("jpLogin"));
  EXPECT_TRUE(Shown("jbaWait"));
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpMenu"); }));
  EXPECT_EQ(Get<FakePanel>("jpMenu").Place().top, 84);
  EXPECT_FALSE(Shown("jpInfo"));
  EXPECT_EQ(sounds, std::vector<std::string>{"CLICK"});
  ExpectLoggedIn(window(), "Игрок", "пароль 1", "S3SS10N", "Player");
}

TEST_F(LoginTest, AMachineWhoseIdentityChangesDuringTheLoginEndsTheLauncher) {
  StartUp();
  const std::string reply = Accepted("S", "Player");
  loginReply = [reply] { return FaultReply::Body(reply); };
  // The disk changes while the balance is fetched, just before the check.
  balanceReply = [this] {
    machine->ReplaceDiskSerial("WD-OTHERDISK");
    return FaultReply::Body("150");
  };
  Connect();
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpMenu") && Timer("tIcons").Active(); }));
  Timer("tIcons").Fire();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(Shown("jpMenu"));
}

TEST_F(LoginTest, TheHandOffWritesTheSessionThroughTheHandOffAlphabetsThenEnds) {
  StartUp();
  const std::string reply = Accepted("S3SS10N", "Player");
  loginReply = [reply] { return FaultReply::Body(reply); };
  Connect();
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpMenu"); }));
  std::filesystem::create_directories(home.path() / ".brindlevale/cache");
  window().EnableHandOffTimer();
  Timer("ttPC").Fire();
  ASSERT_EQ(ends, 1);
  const std::string file = (home.path() / ".brindlevale/cache" / codec::DecodeText(deployment.handOffFileName)).string();
  const std::string content = ReadFileBytes(file);
  ASSERT_GE(content.size(), 3u);
  EXPECT_EQ(content.substr(content.size() - 2), "\r\n");
  // The session, mapped back through the hand-off alphabets and deciphered.
  const std::string mapped = content.substr(0, content.size() - 2);
  EXPECT_EQ(codec::DecodeText(MapThrough(mapped, codec::DecodeText(deployment.handOff.target),
                                         codec::DecodeText(deployment.handOff.source))),
            "S3SS10N");
}

TEST_F(LoginTest, ABalanceThatCannotBeFetchedStillOpensTheMenu) {
  StartUp();
  const std::string reply = Accepted("S", "Player");
  loginReply = [reply] { return FaultReply::Body(reply); };
  balanceReply = [] { return FaultReply::Status(500); };
  Connect();
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpMenu"); }));
  EXPECT_EQ(Get<FakeLabel>("rlBalance").Text(), std::string("Ошибка загрузки баланса"));
  EXPECT_TRUE(Shown("jpInfo"));
  EXPECT_TRUE(Shown("jiInfoClose"));
}

TEST_F(LoginTest, TheServiceAnswersDecideTheScreen) {
  struct Case {
    const char* what;
    FaultReply reply;
    const char* shown;
    const char* header;
  };
  const Case cases[] = {
      {"banned", FaultReply::Body("xxBANNEDxx"), "jiInfoClose", "iBanHeader"},
      {"both words", FaultReply::Body("BANNED Bad"), "jiBadLoginYes", "iBadLoginHeader"},
      {"no connection", FaultReply::Close(), "jiInfoClose", "iDisconnectHeader"},
      {"error status", FaultReply::Status(503), "jiInfoClose", "iDisconnectHeader"},
  };
  StartUp();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    loginReply = [reply = test.reply] { return reply; };
    // The panel comes back only through the bad-login answers; put it back.
    Get<FakePanel>("jpInfo").Hide();
    Get<FakePanel>("jpLogin").Show();
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return Shown("jpInfo"); }, std::chrono::seconds(7)));
    EXPECT_TRUE(Shown(test.shown));
    EXPECT_EQ(Get<FakePicture>("iInfoHeader").art, Get<FakePicture>(test.header).art);
    EXPECT_FALSE(Shown("jpMenu"));
  }
  EXPECT_EQ(ends, 0);
}

TEST_F(LoginTest, AReplyWithThreeFieldsEndsWithoutAMessage) {
  StartUp();
  const std::string reply = Accepted("a", "b|c");
  loginReply = [reply] { return FaultReply::Body(reply); };
  Connect();
  ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
  EXPECT_TRUE(kit().messages.empty());
}

TEST_F(LoginTest, AReplyThatDoesNotDecodeReportsThePacketErrorUnderTheCaption) {
  StartUp();
  loginReply = [] { return FaultReply::Body("FPggoe"); };
  Connect();
  ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
  ASSERT_EQ(kit().messages.size(), 1u);
  EXPECT_EQ(kit().messages[0].second, "Ошибка формирования пакета!");
  EXPECT_EQ(kit().messages[0].first, window().Caption());
}

TEST_F(LoginTest, AChangedProgramFileEndsTheConnectSilently) {
  programPath = home.Write("brindlevale", "version one");
  StartUp();
  home.Write("brindlevale", "version two");
  Connect();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(server.RequestCount(), 1u) << "no login request";
  EXPECT_TRUE(kit().messages.empty());
}

TEST_F(LoginTest, RegisterOpensTheAccountPageWithAClick) {
  StartUp();
  Get<FakeImageButton>("jiRegister").Click();
  EXPECT_EQ(links, std::vector<std::string>{codec::DecodeText(deployment.registerLink)});
  EXPECT_EQ(sounds, std::vector<std::string>{"CLICK"});
  EXPECT_TRUE(Shown("jpLogin"));
}

}  // namespace
}  // namespace brv::test
