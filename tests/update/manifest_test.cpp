/*
 * Checks how a client's manifest is read and what becomes of the paths in it. The plain tests give
 * fixed strings to the functions that split the text into lines, refuse paths, and turn a path
 * into a local file name or a download address. The fixture's tests cover the loading itself: they
 * put an encoded copy into the cache folder of a temporary home, and LoadManifest has to find it
 * by name, decode it and return its lines.
 */
#include "update/manifest.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "codec/crypt.h"
#include "common/host.h"
#include "tests/support/native_path.h"
#include "tests/support/scoped_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"

namespace brv::update {
namespace {

TEST(ManifestLines, FollowTheLineRules) {
  struct Case {
    std::string plain;
    std::vector<std::string> lines;
  };
  // CR LF counts as one break, so "a\r\n\r\n" gives "a" and one empty line. The case with the zero
  // byte passes its length, 7, because a string made from the bare literal would already end at
  // that byte.
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},     // a final break adds no line
      {"a\rb\nc", {"a", "b", "c"}},   // lone CR and lone LF end lines too
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\n\r\n", {"a", ""}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},  // a zero byte ends the text
      {" path with blanks \n", {" path with blanks "}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitManifestLines(c.plain), c.lines) << c.plain;
}

TEST(ManifestPaths, RefusesPathsThatLeaveTheDataFolder) {
  // Two dots are refused when they are a whole part of the path, at its start, middle or end, even
  // where the path would stay inside the folder, as in "rudida/../x". Inside a name, as in "a..b",
  // they are allowed. Both kinds of slash count as separators.
  const std::pair<std::string, bool> cases[] = {
      {"rudida\\bin\\minecraft.jar", false},
      {"rudida\\a..b\\x", false},
      {"doreda\\mods\\.hidden", false},
      {"", true},
      {"\\etc\\passwd", true},
      {"/etc/passwd", true},
      {"C:\\Windows\\x", true},
      {"c:x", true},
      {"C:/Windows/x", true},
      {"\\\\server\\share\\x", true},       // a network path
      {"\\\\?\\C:\\x", true},                // a path that Windows takes as it stands
      {"..\\x", true},
      {"rudida\\..\\..\\x", true},
      {"..", true},
      {"rudida/../x", true},
      {"rudida\\bin\\..", true},
  };
  for (const auto& [path, refused] : cases) EXPECT_EQ(IsRefusedPath(path), refused) << path;
}

TEST(ManifestPaths, BecomeLocalPathsWithTheSystemsSeparator) {
  // The root already ends in a separator, and the local path is expected to follow it directly.
  const std::string root = test::Native("/data/.brindlevale/");
  EXPECT_EQ(LocalPathOf(root, "rudida\\bin\\minecraft.jar"), root + test::Native("rudida/bin/minecraft.jar"));
  // Windows-1251 names become UTF-8 ("Папка").
  EXPECT_EQ(LocalPathOf(root, "doduv\\\xCF\xE0\xEF\xEA\xE0\\a b.txt"), root + test::Native("doduv/Папка/a b.txt"));
}

TEST(ManifestAddresses, MapPathsByVariant) {
  const deployment::Deployment d = test::DefaultDeployment();
  const std::string base = "http://127.0.0.1:47801/launcher/files/";
  // Both variants write a blank as %20. Plain leaves "#" as it is, while HashEscaping makes it
  // %23; the "%20" already in the second path is not escaped again.
  EXPECT_EQ(FileUrl(d, "rudida\\bin\\my file #1.jar", clients::UrlVariant::Plain), base + "rudida/bin/my%20file%20#1.jar");
  EXPECT_EQ(FileUrl(d, "doduv\\a #b%20.txt", clients::UrlVariant::HashEscaping), base + "doduv/a%20%23b%20.txt");
  // The Runtime variant puts the architecture after each part named "runtime", not just the first.
  // The last argument chooses it: true gives x64, false x86.
  EXPECT_EQ(FileUrl(d, "runtime\\bin\\runtime\\java", clients::UrlVariant::Runtime, true),
            base + "runtime/x64/bin/runtime/x64/java");
  EXPECT_EQ(FileUrl(d, "runtime\\lib\\a b", clients::UrlVariant::Runtime, false), base + "runtime/x86/lib/a%20b");
  EXPECT_EQ(ManifestAddress(d, "doreda"), "http://127.0.0.1:47801/launcher/manifests/doreda.md5");
}

class LoadManifestTest : public ::testing::Test {
 protected:
  // Writes the copy where ManifestCopyPath looks for it; the first check of the test below holds
  // the two together.
  void WriteCopy(const std::string& name, const std::string& envelope) {
    home_.Write(".brindlevale/cache/" + name + ".md5", envelope);
  }
  test::TempDir home_;
  test::ScopedHome homeFolder_{home_.path()};
  deployment::Deployment deployment_ = test::DefaultDeployment();
};

TEST_F(LoadManifestTest, DecodesTheEnvelopeWithTheManifestKey) {
  EXPECT_EQ(ManifestCopyPath("rudida"), home_.path().string() + test::Native("/.brindlevale/cache/rudida.md5"));
  const std::string plain = "rudida\\bin\\a.jar\r\n0CC175B9C0F1B6A831C399E269772661\r\nodd";
  // The deployment keeps the manifest key in encoded form, so it is decoded before it can encode
  // the text. The third line, "odd", has no partner and no final break, and is still expected
  // back: loading does not pair up paths and sums.
  WriteCopy("rudida", codec::EncodeKeyed(plain, codec::DecodeText(deployment_.manifestKey)));
  EXPECT_EQ(LoadManifest(deployment_, "rudida"),
            (std::vector<std::string>{"rudida\\bin\\a.jar", "0CC175B9C0F1B6A831C399E269772661", "odd"}));
  // An empty envelope and an empty file both count as a manifest without lines, not as damage.
  WriteCopy("empty", "{}");
  EXPECT_TRUE(LoadManifest(deployment_, "empty").empty());
  WriteCopy("nothing", "");
  EXPECT_TRUE(LoadManifest(deployment_, "nothing").empty());
}

TEST_F(LoadManifestTest, DamagedOrMissingCopiesEndTheLauncher) {
  // Damage inside the envelope comes out as the codec's own PacketError, whereas a copy that is
  // missing or cannot be read gives ProgramEnd.
  for (const std::string envelope : {"{1--2}", "{1-2-}", "{1-x}"}) {
    WriteCopy("bad", envelope);
    EXPECT_THROW(LoadManifest(deployment_, "bad"), codec::PacketError) << envelope;
  }
  EXPECT_THROW(LoadManifest(deployment_, "missing"), ProgramEnd);
  // A copy that opens but cannot be read (here a folder) ends it too, rather
  // than passing for an empty manifest.
  std::filesystem::create_directories(ManifestCopyPath("folder"));
  EXPECT_THROW(LoadManifest(deployment_, "folder"), ProgramEnd);
}

}  // namespace
}  // namespace brv::update
