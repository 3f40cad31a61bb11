// The start-up sequence's outcomes as the player sees them: the panel and
// notice shown, the identity sent, the version request, and when the
// watchdog ends the launcher.
#include <cctype>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "tests/support/test_deployment.h"
#include "tests/window/window_fixture.h"

namespace brv::test {
namespace {

class StartupTest : public FakeWindowTest {
 protected:
  // The text of notice number `state` (1 to 6) of the deployment.
  std::string Notice(std::size_t state) const {
    return codec::Cp1251ToUtf8(codec::DecodeText(deployment.notices[state - 1]));
  }
};

TEST_F(StartupTest, ACurrentLauncherShowsTheLoginPanelAtItsHomeAndSendsTheTrimmedIdentity) {
  ServeScripts();
  MakeWindow();
  Show(true);
  ASSERT_TRUE(Shown("jpLogin"));
  EXPECT_EQ(Get<FakePanel>("jpLogin").Place().left, 247);
  EXPECT_EQ(Get<FakePanel>("jpLogin").Place().top, 84);
  EXPECT_FALSE(Timer("tAnimation").Active());
  EXPECT_TRUE(Timer("tBalance").Active());

  // The identity the login will send: trimmed texts and the fingerprint.
  const codec::MachineIdentity& identity = window().Identity();
  EXPECT_EQ(identity.primaryDisk, "WD-WCC4E123456");
  EXPECT_EQ(identity.secondaryDisk, "WDC WD10EZEX");
  EXPECT_EQ(identity.fingerprint, codec::Md5Hex(codec::Md5OfText("WD-WCC4E123456WDC WD10EZEX")));

  // One request: the version script.
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/launcher/version.php");
}

TEST_F(StartupTest, TheWatchdogTicksEveryThreeSeconds) {
  StartUp();
  EXPECT_EQ(Timer("tBalance").design.intervalMs, 3000);
  EXPECT_FALSE(Timer("tBalance").design.oneShot);
}

TEST_F(StartupTest, ADigestInLowerCaseIsNotCurrent) {
  versionDigest = codec::Md5Hex(codec::Md5OfFile(programPath, codec::kMd5Chunk));
  for (char& c : versionDigest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ServeScripts();
  MakeWindow();
  Show(true);
  EXPECT_TRUE(Shown("jiDownloadYes"));
  EXPECT_TRUE(window().OutdatedQuestionShown());
}

TEST_F(StartupTest, AnUnreachableServiceShowsTheNoConnectionNoticeWithoutIcons) {
  server.SetHandler([](const RecordedRequest&) { return FaultReply::Close(); });
  MakeWindow();
  Show(true);
  EXPECT_TRUE(Shown("jpInfo"));
  EXPECT_TRUE(Shown("jiInfoClose"));
  EXPECT_FALSE(Shown("jpLogin"));
  EXPECT_FALSE(Shown("jiSiteIcon"));
  EXPECT_EQ(Get<FakeLabel>("jlInfo").Text(), Notice(3));
  Timer("tBalance").Fire();
  EXPECT_EQ(ends, 1) << "at the watchdog's first tick";
}

TEST_F(StartupTest, AnIncompleteIdentityShowsTheInitErrorWithoutAskingTheService) {
  ServeScripts();
  for (const char* serial : {"X", " \tX "}) {  // trimmed before the length test
    SCOPED_TRACE(serial);
    ends = 0;
    const std::size_t before = server.RequestCount();
    machine = std::make_unique<FakeMachine>(serial);
    MakeWindow();
    Show(true);
    EXPECT_TRUE(Shown("iInfoHeader"));
    EXPECT_TRUE(Shown("jiInfoClose"));
    EXPECT_EQ(Get<FakeLabel>("jlInfo").Text(), Notice(4));
    EXPECT_TRUE(Timer("tBalance").Active());
    // No version request: the published digest stays empty, the watchdog ends.
    Timer("tBalance").Fire();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(server.RequestCount(), before);
  }
}

TEST_F(StartupTest, ASecondaryValueOfNullIsReplacedByTheVolumeSerial) {
  machine = std::make_unique<FakeMachine>("WD-WCC4E123456", "NULL");
  StartUp();
  const codec::MachineIdentity& identity = window().Identity();
  EXPECT_EQ(identity.secondaryDisk, identity.volumeSerial);
  EXPECT_EQ(identity.fingerprint, codec::Md5Hex(codec::Md5OfText("WD-WCC4E123456" + identity.volumeSerial)));
}

TEST_F(StartupTest, ARedirectedServiceEndsTheLauncherAtCreation) {
  deployment = DeploymentFor("http://service.brindlevale.test:" + std::to_string(server.port()));
  hostsFile = home.Write("hosts", "127.0.0.1 localhost\n127.0.0.1 service.brindlevale.test\n");
  MakeWindow();
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace brv::test
