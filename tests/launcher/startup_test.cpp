// The start-up sequence, the version watchdog and the identity check.
#include <QTimer>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "launcher/shadow_label.h"
#include "tests/launcher/window_fixture.h"
#include "tests/support/test_deployment.h"
#include "window/panel_home.h"

namespace brv::test {
namespace {

using namespace std::chrono_literals;

// Runs the start-up sequence of the real window against a scripted HTTP server and checks where it
// ends: the login panel, the outdated question, a notice, or the end of the program. Inputs such
// as the published digest, the machine and the hosts file are set before MakeWindow. Show(true)
// then runs the sequence, and WaitUntil turns the event loop until a widget appears or the counter
// of program ends rises. The watchdog ticks on after the start-up, so several tests keep the loop
// running past its first tick.
class StartupTest : public WindowTest {};

TEST_F(StartupTest, ACurrentLauncherShowsTheLoginPanelAndTheIcons) {
  ServeScripts();
  MakeWindow();
  Show(true);
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpLogin"); }, 5s));
  EXPECT_EQ(Widget("jpLogin")->pos(), QPoint(window::kPanelHome.x, window::kPanelHome.y));
  for (const char* name : {"jiSiteIcon", "jiVKIcon", "jiScreenshotsIcon", "jiOptionsIcon", "jbaWait"})
    EXPECT_TRUE(Shown(name)) << name;
  EXPECT_FALSE(Shown("jpInfo"));
  EXPECT_FALSE(Find<QTimer>("tAnimation")->isActive());
  EXPECT_TRUE(Find<QTimer>("tBalance")->isActive());

  // The identity the login will send: trimmed texts and the fingerprint.
  const codec::MachineIdentity& identity = window().Identity();
  EXPECT_EQ(identity.primaryDisk, "WD-WCC4E123456");
  EXPECT_EQ(identity.secondaryDisk, "WDC WD10EZEX");
  // The fingerprint hashes the two disk texts joined without a separator, primary first.
  EXPECT_EQ(identity.fingerprint, codec::Md5Hex(codec::Md5OfText("WD-WCC4E123456WDC WD10EZEX")));

  // The version request: the request word as stored, substituted.
  const auto requests = server.Requests();
  // Exactly one request: reaching the login panel asks the service for nothing but the version.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/launcher/version.php");

  // The watchdog lets a current launcher run on.
  RunFor(3500ms);
  // The 3.5 s run covers the first watchdog tick, due three seconds after the start-up.
  EXPECT_EQ(ends, 0);
}

TEST_F(StartupTest, AnOutdatedLauncherAsksAndTheWatchdogWaitsForTheAnswer) {
  // As long as a real MD5 in hex, so it is refused for its value and not for its length.
  versionDigest = std::string(32, 'A');
  ServeScripts();
  MakeWindow();
  Show(true);
  ASSERT_TRUE(WaitUntil([&] { return Shown("jiDownloadYes"); }, 5s));
  EXPECT_TRUE(window().OutdatedQuestionShown());
  EXPECT_FALSE(Shown("jpLogin"));
  EXPECT_FALSE(Shown("jiOptionsIcon"));
  // Long enough for one tick: a differing digest must not end the program while the question is
  // open.
  RunFor(3500ms);
  EXPECT_EQ(ends, 0);
}

TEST_F(StartupTest, ADigestInLowerCaseIsNotCurrent) {
  // The right digest of the running program, so letter case is the only difference left.
  versionDigest = codec::Md5Hex(codec::Md5OfFile("/proc/self/exe", codec::kMd5Chunk));
  for (char& c : versionDigest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ServeScripts();
  MakeWindow();
  Show(true);
  EXPECT_TRUE(WaitUntil([&] { return Shown("jiDownloadYes"); }, 5s));
}

TEST_F(StartupTest, AnUnreachableServiceShowsNoConnectionAndEndsWithinThreeSeconds) {
  server.SetHandler([](const RecordedRequest&) { return FaultReply::Close(); });
  MakeWindow();
  Show(true);
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpInfo"); }, 5s));
  // Taken when the panel is seen, so the limit below is the three-second tick plus one second for
  // delay.
  const auto shownAt = std::chrono::steady_clock::now();
  EXPECT_TRUE(Shown("jiInfoClose"));
  EXPECT_FALSE(Shown("jpLogin"));
  EXPECT_FALSE(Shown("jiSiteIcon"));
  EXPECT_EQ(Find<launcher::ShadowLabel>("jlInfo")->Text(),
            codec::Cp1251ToUtf8(codec::DecodeText(deployment.notices[2])));
  // The watchdog's first tick, three seconds after the start-up ended; a
  // busy machine may deliver the tick a little late.
  ASSERT_TRUE(WaitUntil([&] { return ends > 0; }, 5s));
  EXPECT_LE(std::chrono::steady_clock::now() - shownAt, 4000ms);
}

TEST_F(StartupTest, AnIncompleteIdentityShowsInitErrorWithoutAskingTheService) {
  ServeScripts();
  // The second serial has four characters but one after trimming, so it fails only if trimming
  // comes first.
  for (const char* serial : {"X", " \tX "}) {  // trimmed before the length test
    SCOPED_TRACE(serial);
    // The watchdog of the previous pass has already raised the counter.
    ends = 0;
    // The server outlives both passes, so requests are compared with the count at the start of the
    // pass.
    const std::size_t before = server.RequestCount();
    machine = std::make_unique<FakeMachine>(serial);
    MakeWindow();
    Show(true);
    ASSERT_TRUE(WaitUntil([&] { return Shown("iInfoHeader"); }, 5s));
    EXPECT_TRUE(Shown("jiInfoClose"));
    EXPECT_EQ(Find<launcher::ShadowLabel>("jlInfo")->Text(),
              codec::Cp1251ToUtf8(codec::DecodeText(deployment.notices[3])));
    EXPECT_TRUE(Find<QTimer>("tBalance")->isActive());
    // No version request: the published digest stays empty, the watchdog ends.
    ASSERT_TRUE(WaitUntil([&] { return ends > 0; }, 4s));
    EXPECT_EQ(server.RequestCount(), before);
  }
}

TEST_F(StartupTest, ASecondaryValueOfNullIsReplacedByTheVolumeSerial) {
  machine = std::make_unique<FakeMachine>("WD-WCC4E123456", "NULL");
  ServeScripts();
  MakeWindow();
  Show(true);
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpLogin"); }, 5s));
  const codec::MachineIdentity& identity = window().Identity();
  EXPECT_EQ(identity.secondaryDisk, identity.volumeSerial);
  // The hash is taken after the replacement, so the word NULL never enters it.
  EXPECT_EQ(identity.fingerprint, codec::Md5Hex(codec::Md5OfText("WD-WCC4E123456" + identity.volumeSerial)));
}

TEST_F(StartupTest, TheWatchdogEndsALauncherWhoseProgramFileChanged) {
  programPath = home.Write("brindlevale", "version one");
  ServeScripts();
  MakeWindow();
  Show(true);
  ASSERT_TRUE(WaitUntil([&] { return Shown("jpLogin"); }, 5s));
  // Both texts have eleven characters, so the size stays the same and only the content tells them
  // apart. The change comes after the login panel, when the start-up comparison has already
  // passed.
  home.Write("brindlevale", "version two");
  ASSERT_TRUE(WaitUntil([&] { return ends > 0; }, 4s));
}

TEST_F(StartupTest, ARedirectedServiceEndsTheLauncherAtCreation) {
  // A host name is needed here because the hosts file redirects names.
  deployment = DeploymentFor("http://service.brindlevale.test:" + std::to_string(server.port()));
  hostsFile = home.Write("hosts", "127.0.0.1 localhost\n127.0.0.1 service.brindlevale.test\n");
  MakeWindow();
  // No Show: the end comes while the window is being made.
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace brv::test
