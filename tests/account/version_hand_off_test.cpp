// The launcher version exchange and the session hand-off file.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "account/hand_off.h"
#include "account/version_check.h"
#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "platform/program_file.h"
#include "storage/paths.h"
#include "tests/support/scoped_home.h"
#include "tests/account/service_side.h"
#include "tests/account/window_recorder.h"
#include "tests/support/fault_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"

namespace brv::account {
namespace {

using namespace std::chrono_literals;
using test::FaultReply;
using Clock = std::chrono::steady_clock;

// Plays the version service for a launcher whose program file is a small known file. The server
// comes before the deployment, which needs its base address.
class VersionTest : public ::testing::Test {
 protected:
  // The reply a service publishing `digest` sends.
  std::string Published(const std::string& digest) const {
    // The key is the plain text of the version word, not the adapter address that keys the login
    // reply.
    return test::PackReply(deployment, digest, "BrindlevaleLauncher13");
  }

  test::FaultServer server;
  deployment::Deployment deployment = test::DeploymentFor(server.base());
  test::WindowRecorder window;
  test::TempDir files;
  std::string program = files.Write("brindlevale", "abc");  // MD5 900150983CD24FB0D6963F7D28E17F72
  // A start value no reply produces, so a test can see that the request wrote its result.
  std::string published = "untouched";
};

TEST_F(VersionTest, SendsTheRequestWordAsStoredAndKeepsTheReply) {
  server.Script(FaultReply::Body(Published("900150983CD24FB0D6963F7D28E17F72")));
  EXPECT_TRUE(RequestLauncherDigest(deployment, window, published, 2000ms));
  EXPECT_TRUE(window.Calls().empty());

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/launcher/version.php");
  const std::string rawdata = test::FormFields(requests[0].body).at("rawdata");
  EXPECT_EQ(requests[0].body, "rawdata=" + rawdata);
  // Mapped back, the value is the enciphered constant itself, not its plain text.
  const std::string stored = test::MapThrough(rawdata, codec::DecodeText(deployment.outgoing.target),
                                              codec::DecodeText(deployment.outgoing.source));
  EXPECT_EQ(stored, deployment.versionWord);
  EXPECT_EQ(codec::DecodeText(stored), "BrindlevaleLauncher13");

  // The request only undoes the character substitution. The digest stays enciphered in published
  // until LauncherIsCurrent deciphers it for the comparison.
  EXPECT_EQ(published, codec::UnsubstituteText(Published("900150983CD24FB0D6963F7D28E17F72"), deployment.incoming));
  EXPECT_TRUE(LauncherIsCurrent(deployment, published, program));
}

TEST_F(VersionTest, ComparesTheDigestExactly) {
  // The comparison is on the exact text: the same digest in lower case or one character short does
  // not count as current, and neither does an empty one.
  const std::pair<std::string, bool> cases[] = {
      {"900150983CD24FB0D6963F7D28E17F72", true},
      {"900150983cd24fb0d6963f7d28e17f72", false},  // lower case
      {"900150983CD24FB0D6963F7D28E17F7", false},
      {"", false},
  };
  for (const auto& [digest, current] : cases) {
    server.Script(FaultReply::Body(Published(digest)));
    ASSERT_TRUE(RequestLauncherDigest(deployment, window, published, 2000ms));
    EXPECT_EQ(LauncherIsCurrent(deployment, published, program), current) << digest;
  }
  // An empty body is a successful exchange, so the request gives true, but the empty result never
  // matches a program.
  server.Script(FaultReply::Body(""));
  ASSERT_TRUE(RequestLauncherDigest(deployment, window, published, 2000ms));
  EXPECT_EQ(published, "");
  EXPECT_FALSE(LauncherIsCurrent(deployment, published, program));
}

TEST_F(VersionTest, TheRunningProgramIsCurrentWhenItsDigestIsPublished) {
  // Hashes the running test program. Called without a path, LauncherIsCurrent takes that program,
  // so it matches, while the small file does not.
  const std::string digest = codec::Md5Hex(codec::Md5OfFile(platform::ProgramFilePath(), codec::kMd5Chunk));
  server.Script(FaultReply::Body(Published(digest)));
  ASSERT_TRUE(RequestLauncherDigest(deployment, window, published, 2000ms));
  EXPECT_TRUE(LauncherIsCurrent(deployment, published));
  EXPECT_FALSE(LauncherIsCurrent(deployment, published, program));
}

TEST_F(VersionTest, AFailedRequestShowsNoConnectionAndKeepsTheFallback) {
  server.Script(FaultReply::Status(500));
  EXPECT_FALSE(RequestLauncherDigest(deployment, window, published, 2000ms));
  EXPECT_EQ(window.Calls(), std::vector<std::string>{"screen 3"});
  // After a failure the result is the deployment's fallback, not the value from before the call,
  // and the fallback does not pass as a current version.
  EXPECT_EQ(published, deployment.versionFallback);
  EXPECT_FALSE(LauncherIsCurrent(deployment, published, program));
}

TEST_F(VersionTest, UndecodableDigestOrUnreadableProgramIsAnError) {
  EXPECT_THROW(LauncherIsCurrent(deployment, "{1--2}", program), codec::PacketError);
  // The digest here can be deciphered, so the missing program file alone causes the error.
  EXPECT_THROW(LauncherIsCurrent(deployment, codec::EncodeKeyed("X", "BrindlevaleLauncher13"), files / "missing"), std::system_error);
}

// The real 2000 ms limit of the version request, measured.
TEST_F(VersionTest, ASilentServiceFailsAfterTwoSeconds) {
  server.Script(FaultReply::Silent());
  const auto start = Clock::now();
  // No time-out is passed, so this measures the default one.
  EXPECT_FALSE(RequestLauncherDigest(deployment, window, published));
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  std::printf("[ measure ] silent version service, limit 2000 ms: %lld ms\n", static_cast<long long>(elapsed.count()));
  EXPECT_GE(elapsed, 2000ms);
  // The upper bound leaves 400 ms for the limit to be noticed on a busy machine.
  EXPECT_LE(elapsed, 2400ms);
  EXPECT_EQ(window.Calls(), std::vector<std::string>{"screen 3"});
}

// Gives each test a home folder of its own, so the hand-off file never touches the user's real
// one. home is declared before homeFolder, which takes its path and is destroyed first.
class HandOffTest : public ::testing::Test {
 protected:
  // WriteHandOffFile does not create the folder, so it has to exist before each test.
  void SetUp() override { std::filesystem::create_directories(storage::CacheFolder()); }

  std::string HandOffPath() const { return storage::CacheFolder() + "brindlevale.session"; }

  // What the game client does: drop the line break, map the characters back
  // through the hand-off pair, decipher.
  std::string GameReads(const std::string& content) const {
    EXPECT_TRUE(content.ends_with("\r\n"));
    const std::string line = content.substr(0, content.size() - 2);
    // The game reads a single line, so the mapped text must not hold a line break of its own.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    return codec::DecodeText(test::MapThrough(line, codec::DecodeText(deployment.handOff.target),
                                              codec::DecodeText(deployment.handOff.source)));
  }

  test::TempDir home;
  test::ScopedHome homeFolder{home.path()};
  deployment::Deployment deployment = test::DefaultDeployment();
};

TEST_F(HandOffTest, WritesTheSubstitutedStoredSessionForTheUserAlone) {
  // The session holds enciphered values, as it does after a login.
  const Session session{codec::EncodePacket("0f3c9a7e-session"), codec::EncodePacket("Player")};
  WriteHandOffFile(deployment, session);
  const std::string content = test::ReadFileBytes(HandOffPath());
  EXPECT_EQ(GameReads(content), "0f3c9a7e-session");
  EXPECT_EQ(content.find("0f3c9a7e"), std::string::npos);
  // The content may use only these 13 characters and the line break; any other would have slipped
  // past the substitution.
  EXPECT_EQ(content.find_first_not_of("tUvWxRsQpZyAc\r\n"), std::string::npos);
#ifndef _WIN32  // Windows files have no mode bits
  struct stat info {};
  ASSERT_EQ(stat(HandOffPath().c_str(), &info), 0);
  // The mask also takes in the set-id and sticky bits, so the mode must be exactly read and write
  // for the owner.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
#endif
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(storage::CacheFolder())) ++entries;
  EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST_F(HandOffTest, ReplacesAnOldFileAndDiffersFromRunToRun) {
  // The path has to be the one WriteHandOffFile uses under this home folder, or nothing would be
  // replaced.
  const std::string old = home.Write(".brindlevale/cache/brindlevale.session", "old session\r\n");
#ifndef _WIN32
  // The old file is readable by others, so the check at the end shows that its mode does not carry
  // over to the new one.
  chmod(old.c_str(), 0644);
#endif
  // Builds the content once directly and once through the file, from the same plain session. The
  // two texts differ, yet both must read back as the same value.
  const std::string first = HandOffFileContent(deployment, {codec::EncodePacket("same"), ""});
  WriteHandOffFile(deployment, {codec::EncodePacket("same"), ""});
  const std::string second = test::ReadFileBytes(HandOffPath());
  EXPECT_NE(first, second) << "a fresh key at every login";
  EXPECT_EQ(GameReads(first), "same");
  EXPECT_EQ(GameReads(second), "same");
#ifndef _WIN32
  struct stat info {};
  ASSERT_EQ(stat(HandOffPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
#endif
}

TEST_F(HandOffTest, AnEmptySessionIsOneMappedCharacter) {
  // The stored form of an empty text still has one character, so the file holds that and the line
  // break, three bytes in all, and is not empty.
  EXPECT_EQ(HandOffFileContent(deployment, {codec::EncodePacket(""), ""}), "c\r\n");  // "}" maps to "c"
}

TEST_F(HandOffTest, ARussianFileNameIsWrittenAsTheSystemSpellsIt) {
  // The deployment keeps the file name enciphered and in Windows-1251. It has to be converted
  // before use, or the file would appear under other characters.
  deployment.handOffFileName = codec::EncodePacket(codec::Utf8ToCp1251("сессия.txt"));
  WriteHandOffFile(deployment, {codec::EncodePacket("s"), ""});
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(storage::CacheFolder()) / u8"сессия.txt"));
}

TEST_F(HandOffTest, AMissingCacheFolderIsAnErrorAndCreatesNothing) {
  // Removes the folder that SetUp made.
  std::filesystem::remove_all(storage::CacheFolder());
  EXPECT_THROW(WriteHandOffFile(deployment, {codec::EncodePacket("x"), ""}), std::system_error);
  EXPECT_FALSE(std::filesystem::exists(storage::CacheFolder()));
}

}  // namespace
}  // namespace brv::account
