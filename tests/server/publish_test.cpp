// brindlevale-tool publish and manifest: the manifests a data folder gives,
// read back as the launcher reads them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "codec/crypt.h"
#include "codec/md5.h"
#include "tests/server/http_client.h"
#include "tests/server/launcher_side.h"
#include "tests/server/running_service.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace brv::service {
namespace {

using ::testing::HasSubstr;

// Has to match the key written in the deployment file: ADeploymentsOwnKey searches that file for
// this text, and replace throws if it is not found.
constexpr const char* kKey = "brindlevale-manifest-2016";

// Puts the tool's path in front of the arguments and runs it to its end, so its files are complete
// when this returns.
test::ProcessResult Tool(std::vector<std::string> args) {
  args.insert(args.begin(), BRV_TOOL);
  return test::RunProcess(args);
}

std::string Md5(const std::string& bytes) { return codec::Md5Hex(codec::Md5OfText(bytes)); }

class Publish : public ::testing::Test {
 protected:
  // Reads the published file and undoes its keyed encoding, so tests compare the plain text of the
  // manifest.
  std::string Manifest(const std::string& name, const std::string& key = kKey) {
    return codec::DecodeKeyed(test::ReadFileBytes(dir / ("data/manifests/" + name + ".md5")), key);
  }
  test::TempDir dir;
};

// Covers a blank in a name, a Cyrillic name, an empty file, an empty folder and an upper-case name
// in one client.
TEST_F(Publish, ListsEveryFileOfTheClientSortedWithItsDigest) {
  dir.Write("data/files/rudida/bin/minecraft.jar", "jar");
  dir.Write("data/files/rudida/resources/sound3/random/a b.ogg", "sound");
  dir.Write("data/files/rudida/resources/lang/ру.lang", "язык");  // UTF-8 on disk
  dir.Write("data/files/rudida/empty", "");
  dir.Write("data/files/rudida/Z.txt", "z");
  std::filesystem::create_directories(dir.path() / "data/files/rudida/config");  // an empty folder lists nothing

  const test::ProcessResult result = Tool({"publish", "--deployment", BRV_DEPLOYMENT_FILE, dir / "data", "rudida"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "rudida.md5: 5 files\n");
  // Paths start with the client's name, use backslashes and are in Windows-1251. They sort by byte
  // value, so "Z" comes before "b". CR LF separates the lines, and none follows the last digest.
  // The empty file is listed with the MD5 of no bytes.
  EXPECT_EQ(Manifest("rudida"),
            "rudida\\Z.txt\r\n" + Md5("z") + "\r\n"
            "rudida\\bin\\minecraft.jar\r\n" + Md5("jar") + "\r\n"
            "rudida\\empty\r\nD41D8CD98F00B204E9800998ECF8427E\r\n"
            "rudida\\resources\\lang\\\xF0\xF3.lang\r\n" + Md5("язык") + "\r\n"
            "rudida\\resources\\sound3\\random\\a b.ogg\r\n" + Md5("sound"));

  // The manifest command turns a published file back into readable text: digest first, then the
  // path in UTF-8. It needs no --deployment here, since the default key is the same.
  const test::ProcessResult shown = Tool({"manifest", dir / "data/manifests/rudida.md5"});
  EXPECT_EQ(shown.exitCode, 0);
  EXPECT_THAT(shown.out, HasSubstr(Md5("язык") + "  rudida\\resources\\lang\\ру.lang\n"));
}

TEST_F(Publish, TheRuntimeOncePerArchitectureAndEveryClientWithoutNames) {
  dir.Write("data/files/runtime/x64/bin/java", "64");
  dir.Write("data/files/runtime/x86/bin/java", "32");
  dir.Write("data/files/runtime/x86/lib/i386/libjava.so", "lib");
  dir.Write("data/files/doduv/mods/1.7.10/a#b.jar", "hash");  // Doduv's addresses escape "#"
  // No client is named, so every folder under files is published.
  const test::ProcessResult result = Tool({"publish", dir / "data"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The runtime folder yields one manifest for each architecture folder inside it.
  EXPECT_EQ(result.out, "doduv.md5: 1 file\nruntime_x64.md5: 1 file\nruntime_x86.md5: 2 files\n");
  // Without --deployment the key is the one the launcher was built with.
  EXPECT_EQ(Manifest("runtime_x64"), "runtime\\bin\\java\r\n" + Md5("64"));
  // The architecture folder drops out of the listed path: runtime/x86/bin/java becomes
  // runtime\bin\java. Deeper folders such as lib/i386 stay.
  EXPECT_EQ(Manifest("runtime_x86"),
            "runtime\\bin\\java\r\n" + Md5("32") + "\r\nruntime\\lib\\i386\\libjava.so\r\n" + Md5("lib"));
  EXPECT_EQ(Manifest("doduv"), "doduv\\mods\\1.7.10\\a#b.jar\r\n" + Md5("hash"));
}

TEST_F(Publish, ADeploymentsOwnKey) {
  std::string text = test::ReadFileBytes(BRV_DEPLOYMENT_FILE);
  // Swaps only the key and leaves the rest of the deployment valid, so a difference in the result
  // comes from the key alone.
  text.replace(text.find(kKey), std::string(kKey).size(), "another key");
  const std::string deployment = dir.Write("other.deployment", text);
  dir.Write("data/files/doreda/x", "x");
  ASSERT_EQ(Tool({"publish", "--deployment", deployment, dir / "data", "doreda"}).exitCode, 0);
  EXPECT_EQ(Manifest("doreda", "another key"), "doreda\\x\r\n" + Md5("x"));
  // Reading the manifest back takes the same deployment, as the default key differs from the one
  // it was made with.
  EXPECT_THAT(Tool({"manifest", "--deployment", deployment, dir / "data/manifests/doreda.md5"}).out,
              HasSubstr(Md5("x") + "  doreda\\x\n"));
}

TEST_F(Publish, RefusesNamesTheLaunchersAddressesCannotCarry) {
  // Pairs of a file and the client to publish. The same character can be allowed for one client
  // and refused for another: "#" passes for doduv in the test above but not for rudida.
  const std::pair<const char*, const char*> refused[] = {
      {"data/files/rudida/a#b.jar", "rudida"},       // the RuDida addresses leave "#" as it is
      {"data/files/doduv/100%.txt", "doduv"},        // "%" would be read as an escape
      {"data/files/doduv/what?.txt", "doduv"},       // "?" would start a query
      {"data/files/doduv/back\\slash", "doduv"},     // the manifest's own separator
      {"data/files/doduv/名前.txt", "doduv"},         // no Windows-1251 form
      {"data/files/runtime/x64/lib/myruntime/a", "runtime"},  // a second "runtime\"
      {"data/files/doduv/line\nbreak", "doduv"},
  };
  for (const auto& [file, name] : refused) {
    SCOPED_TRACE(file);
    // A new folder for each case keeps one refused name from causing the next case's failure.
    test::TempDir fresh;
    // Gives the runtime case a valid architecture folder beside the bad path, so the path alone is
    // the reason for refusal.
    fresh.Write("data/files/runtime/x86/ok", "ok");
    fresh.Write(file, "x");
    const test::ProcessResult result = Tool({"publish", fresh / "data", name});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("brindlevale-tool: "));
    EXPECT_FALSE(std::filesystem::exists(fresh.path() / "data/manifests" / (std::string(name) + ".md5")));
  }

  dir.Write("data/secret", "s");
  dir.Write("data/files/doreda/ok", "ok");
  // From data/files/doreda the target resolves to data/secret, which exists. The link is thus
  // refused for being a link out of the client's folder, not for being broken.
  std::filesystem::create_symlink("../../secret", dir.path() / "data/files/doreda/link");
  EXPECT_EQ(Tool({"publish", dir / "data", "doreda"}).exitCode, 1);
  // A client without a folder and a name that climbs out of the files folder are refused with 1;
  // an unknown option is a usage error and gives 2.
  EXPECT_EQ(Tool({"publish", dir / "data", "nothere"}).exitCode, 1);
  EXPECT_EQ(Tool({"publish", dir / "data", "../files"}).exitCode, 1);
  EXPECT_EQ(Tool({"publish", "--bogus", dir / "data"}).exitCode, 2);
  EXPECT_EQ(Tool({"manifest", dir / "data/files/doreda/ok"}).exitCode, 1);  // not an envelope
}

// The tool runs as a separate process on the data folder of a service that is already running, and
// the service must answer with the new files without a restart.
TEST(PublishLauncher, OffersTheDownloadsThenAnswersTheNewProgramsDigest) {
  test::RunningService service;
  const test::LauncherSide launcher(service.base());
  test::TempDir dir;
  const std::string program = dir.Write("dist/brindlevale.exe", "MZ the new launcher");
  const std::string installer = dir.Write("dist/brindlevale-setup.exe", "MZ its installer");
  const std::string zip = dir.Write("dist/brindlevale.zip", "PK the program alone");
  // The launcher published before: a link to a build, which stays as it was.
  const std::string old = dir.Write("build/brindlevale", "ELF the old launcher");
  // Makes the current launcher a symbolic link, so that writing through it would overwrite the
  // build it points to. The checks at the end want the link replaced by a regular file and the
  // build unchanged.
  std::filesystem::create_symlink(old, service.data().LauncherProgram());

  // The program comes first after the data folder; the files after it are offered as downloads.
  const test::ProcessResult result =
      Tool({"publish-launcher", "--deployment", BRV_DEPLOYMENT_FILE, service.data().root().string(), program, installer, zip});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "offered: http://127.0.0.1:47801/launcher/download/brindlevale-setup.exe\n"
                        "offered: http://127.0.0.1:47801/launcher/download/brindlevale.zip\n"
                        "current launcher: " + Md5("MZ the new launcher") + "\n");
  // Read through the service, so this shows what a launcher would be told and not merely what lies
  // on disk.
  EXPECT_EQ(launcher.ReadVersionReply(launcher.Version().body), Md5("MZ the new launcher"));
  EXPECT_EQ(test::HttpGet(service.base() + "/launcher/download/brindlevale-setup.exe").body, "MZ its installer");
  EXPECT_EQ(test::HttpGet(service.base() + "/launcher/download/brindlevale.zip").body, "PK the program alone");
  EXPECT_THAT(test::HttpGet(service.base() + "/launcher/download").body, HasSubstr("brindlevale-setup.exe"));
  EXPECT_FALSE(std::filesystem::is_symlink(service.data().LauncherProgram()));
  EXPECT_EQ(test::ReadFileBytes(old), "ELF the old launcher");
  // No name with a leading dot may remain in the folder, which would catch a temporary copy left
  // behind.
  for (const auto& entry : std::filesystem::directory_iterator(service.data().LauncherFolder()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST(PublishLauncher, RefusesDownloadsAPlayerCouldNotBeOffered) {
  test::TempDir dir;
  // The launcher folder is made beforehand, so the refusals below cannot come from its absence.
  std::filesystem::create_directories(dir.path() / "data/launcher");
  const std::string program = dir.Write("brindlevale.exe", "MZ");
  // One fault each: a name that clashes with the stored program, a hidden file, a name with a
  // blank and Cyrillic letters, and a file that does not exist.
  const std::string refused[] = {dir.Write("a/brindlevale", "same name as the program"),
                                 dir.Write("b/.hidden.zip", "hidden"), dir.Write("c/с пробелом.zip", "blank, Cyrillic"),
                                 dir / "missing.zip"};
  for (const std::string& download : refused) {
    SCOPED_TRACE(download);
    const test::ProcessResult result = Tool({"publish-launcher", dir / "data", program, download});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("brindlevale-tool: "));
    // A bad download must stop the command before the program is put in place; otherwise players
    // would get a new launcher from a publish that failed.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data/launcher/brindlevale"));
  }
  const std::string twice = dir.Write("d/brindlevale.zip", "one");
  // Two downloads of one name would claim the same address, even when they are the same file.
  EXPECT_EQ(Tool({"publish-launcher", dir / "data", program, twice, twice}).exitCode, 1);
  EXPECT_EQ(Tool({"publish-launcher", dir / "nothere", program}).exitCode, 1);
  // Leaving out the program is a usage error and gives 2, unlike the missing data folder above.
  EXPECT_EQ(Tool({"publish-launcher", dir / "data"}).exitCode, 2);
}

}  // namespace
}  // namespace brv::service
