// brindlevale-tool as operators use it: a real process, raw bytes in and out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "codec/crypt.h"
#include "deployment/deployment.h"
#include "deployment/deployment_file.h"
#include "tests/account/service_side.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace brv {
namespace {

using ::testing::HasSubstr;
using test::RunProcess;

// Puts the program's path in front. Arguments are passed as separate strings, so blanks and line
// breaks in them need no quoting.
test::ProcessResult Tool(std::vector<std::string> args) {
  args.insert(args.begin(), BRV_TOOL);
  return RunProcess(args);
}

TEST(Tool, CodecCommandsWriteRawBytes) {
  EXPECT_EQ(Tool({"decode-text", "{1-64-3}"}).out, "A");
  // The first two bytes are not valid UTF-8 and a line break follows, so a tool that recodes its
  // text or trims its output would fail the comparison.
  const std::string plain = "\xC0\xE1\n end";
  const auto packet = Tool({"encode-packet", plain});
  ASSERT_EQ(packet.exitCode, 0);
  EXPECT_EQ(packet.out.front(), '{');
  // A packet has a fresh key each time and can only be checked by decoding it; the keyed form
  // depends on key and text alone and is compared directly below.
  EXPECT_EQ(Tool({"decode-text", packet.out}).out, plain);
  const auto keyed = Tool({"encode-keyed", "key", plain});
  EXPECT_EQ(keyed.out, codec::EncodeKeyed(plain, "key"));
  EXPECT_EQ(Tool({"decode-keyed", "key", keyed.out}).out, plain);
  EXPECT_EQ(Tool({"decode-text", ""}).out, "");
}

TEST(Tool, Md5PrintsOneLinePerFileAndReportsMissingOnes) {
  test::TempDir dir;
  const std::string a = dir.Write("a b.txt", "abc");
  const std::string empty = dir.Write("empty", "");
  const auto ok = Tool({"md5", a, empty});
  EXPECT_EQ(ok.exitCode, 0);
  EXPECT_EQ(ok.out, "900150983CD24FB0D6963F7D28E17F72  " + a + "\nD41D8CD98F00B204E9800998ECF8427E  " + empty + "\n");
  // The missing file comes first to show that it does not end the run: the next file is still
  // hashed, and only the exit code and the error output tell of the failure.
  const auto missing = Tool({"md5", dir / "none", a});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("none"));
  EXPECT_THAT(missing.out, HasSubstr("900150983CD24FB0D6963F7D28E17F72"));
}

TEST(Tool, Md5SaysWhenAPathIsNotARegularFile) {
  test::TempDir dir;
  const std::string pipe = dir / "pipe";
  // A pipe without a writer would block a plain open, and /dev/null would read as an empty file
  // with a valid digest, so the tool has to look at the kind of file and print no digest.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/null"), pipe, dir.path().string()}) {
    const auto result = Tool({"md5", path});
    EXPECT_EQ(result.exitCode, 1) << path;
    EXPECT_EQ(result.out, "") << path;
    EXPECT_EQ(result.err, "brindlevale-tool: " + path + ": not a regular file\n");
  }
}

// The build step that enciphers the deployment refuses a skin painted for
// another deployment, and says how to paint the right one.
TEST(Deploygen, RefusesASkinPaintedForAnotherDeployment) {
  test::TempDir dir;
  const std::string stamp = BRV_SOURCE_DIR "/assets/skin/painted-for.txt";
  const std::string source = test::ReadFileBytes(BRV_DEPLOYMENT_FILE);
  const std::size_t at = source.find("\nproject.domain = ");
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = source.find('\n', at + 1);
  const std::string other = dir.Write("other.deployment", source.substr(0, at) +
                                                              "\nproject.domain = vale-interop.test" + source.substr(end));
  const auto run = [&](const std::string& deployment, const std::string& stampFile) {
    return RunProcess({BRV_DEPLOYGEN, deployment, dir / "out.cpp", "--system", "linux", "--painted-for", stampFile});
  };

  EXPECT_EQ(run(BRV_DEPLOYMENT_FILE, stamp).exitCode, 0);  // the committed skin is the default deployment's
  const auto refused = run(other, stamp);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("project.domain = \"brindlevale.ru\""));
  EXPECT_THAT(refused.err, HasSubstr("\"vale-interop.test\""));
  EXPECT_THAT(refused.err, HasSubstr("scripts/make-skin " + other));
  const auto unstamped = run(other, dir / "none.txt");
  EXPECT_EQ(unstamped.exitCode, 1);
  EXPECT_THAT(unstamped.err, HasSubstr("scripts/make-skin " + other));

  // A skin painted for the other deployment builds it.
  const std::string repainted = dir.Write("painted-for.txt", "project.domain = \"vale-interop.test\"\n");
  EXPECT_EQ(run(other, repainted).exitCode, 0);
  EXPECT_NE(run(BRV_DEPLOYMENT_FILE, repainted).exitCode, 0);
}

// Each system's launcher is built from that system's command pieces: a

// The session in a hand-off file as the launcher writes it (the enciphered
// session through the hand-off alphabets, then a line end), written here by
// the service's side of the substitution.
TEST(Tool, DecodeHandOffGivesTheSessionOfAHandOffFile) {
  test::TempDir dir;
  const deployment::Deployment peers =
      deployment::EncipherForPeers(deployment::DeploymentFile::Load(BRV_DEPLOYMENT_FILE));
  const std::string mapped = test::MapThrough(codec::EncodePacket("S3SS10N"), codec::DecodeText(peers.handOff.source),
                                              codec::DecodeText(peers.handOff.target));
  const std::string file = dir.Write("handoff.txt", mapped + "\r\n");
  const auto decoded = Tool({"decode-hand-off", BRV_DEPLOYMENT_FILE, file});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  EXPECT_EQ(decoded.out, "S3SS10N");
  const auto missing = Tool({"decode-hand-off", BRV_DEPLOYMENT_FILE, dir / "none.txt"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("none.txt"));
  EXPECT_EQ(missing.out, "");
}

// deployment without them is refused, naming the keys it lacks.
TEST(Deploygen, BuildsALauncherOnlyFromItsSystemsCommandPieces) {
  test::TempDir dir;
  std::string linuxOnly;
  std::istringstream lines(test::ReadFileBytes(BRV_DEPLOYMENT_FILE));
  for (std::string line; std::getline(lines, line);)
    if (!line.starts_with("command.windows.")) linuxOnly += line + "\n";
  const std::string file = dir.Write("linux-only.deployment", linuxOnly);
  const auto run = [&](const std::string& deployment, const std::string& system) {
    return RunProcess({BRV_DEPLOYGEN, deployment, dir / "out.cpp", "--system", system});
  };
  EXPECT_EQ(run(BRV_DEPLOYMENT_FILE, "windows").exitCode, 0);
  EXPECT_EQ(run(file, "linux").exitCode, 0);
  const auto refused = run(file, "windows");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("the deployment lacks the game command's Windows pieces: command.windows.H2, "));
  EXPECT_THAT(refused.err, HasSubstr(", command.windows.M26, command.windows.T2\n"));
  EXPECT_EQ(run(file, "macos").exitCode, 2);  // usage
}

TEST(Tool, ErrorsAndUsage) {
  // Exit code 1 stands for input that was understood as a command but failed; wrong usage gives 2.
  const auto bad = Tool({"decode-text", "{1-x}"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err, "Ошибка формирования пакета!\n");
  EXPECT_EQ(bad.out, "");
  // An empty key is an error here because the text has a field to decode.
  EXPECT_EQ(Tool({"decode-keyed", "", "{1}"}).exitCode, 1);
  // A missing argument is wrong usage, unlike an empty one: decode-text with "" succeeds in the
  // test above.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"nope"}, {"decode-text"}, {"decode-keyed", "k"}, {"md5"}}) {
    const auto usage = Tool(args);
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_THAT(usage.err, HasSubstr("usage: brindlevale-tool"));
  }
  // Help that was asked for goes to the normal output with code 0, while the usage text after a
  // mistake goes to the error output.
  const auto help = Tool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.out, HasSubstr("encode-keyed KEY TEXT"));
}

}  // namespace
}  // namespace brv
