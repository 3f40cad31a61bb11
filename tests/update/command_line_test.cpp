/*
 * Checks the command line that starts a game, from its pieces to the final arguments.
 * SplitArguments is first tried alone on pieces written by hand. The fixture's tests then let
 * BuildCommandLine make the pieces from a deployment, a client's row and the game values, and
 * compare what SplitArguments makes of them. The fixture's home folder has a blank in its name, so
 * a path that is wrongly split at blanks shows up at once.
 */
#include "update/command_line.h"

#include <gtest/gtest.h>

#include "codec/crypt.h"
#include "tests/support/native_path.h"
#include "tests/support/scoped_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"
#include "tests/support/client_row.h"

namespace brv::update {
namespace {

using brv::test::ClientRow;

using test::Native;

// The runtime's Java program and the class path's separator of this
// system's launcher: Java on Windows splits the class path at ";".
#ifdef _WIN32
constexpr const char* kJava = "runtime\\bin\\javaw.exe";
constexpr const char* kJoin = ";";
#else
constexpr const char* kJava = "runtime/bin/java";
constexpr const char* kJoin = ":";
#endif

// Makes pieces from pairs of text and flag: true marks a value, which is kept whole, and false
// marks fixed text, which is split at its blanks.
std::vector<CommandPiece> Fixed(std::initializer_list<std::pair<const char*, bool>> pieces) {
  std::vector<CommandPiece> out;
  for (const auto& [text, value] : pieces) out.push_back({text, value});
  return out;
}

TEST(SplitArguments, BlanksSplitOnlyFixedText) {
  using V = std::vector<std::string>;
  // Pieces join unless a blank in fixed text parts them. "/my home/rt/" runs on into "bin/java",
  // the blank ends that argument, and "-Xms", "256" and "m" then make "-Xms256m".
  EXPECT_EQ(SplitArguments(Fixed({{"/my home/rt/", true}, {"bin/java -Xms", false}, {"256", true}, {"m -Xmx", false}})),
            (V{"/my home/rt/bin/java", "-Xms256m", "-Xmx"}));
  // A value with blanks, or one that looks like an option, stays one argument.
  EXPECT_EQ(SplitArguments(Fixed({{"x --name ", false}, {"Ivan Petrov --evil", true}, {" y", false}})),
            (V{"x", "--name", "Ivan Petrov --evil", "y"}));
  // An empty value keeps its place, so later arguments do not shift.
  EXPECT_EQ(SplitArguments(Fixed({{"a ", false}, {"", true}, {" ", false}, {"s", true}})), (V{"a", "", "s"}));
  // Blanks at either end or in a row make no empty argument; it takes an empty value to make one.
  EXPECT_EQ(SplitArguments(Fixed({{"  a   b  ", false}})), (V{"a", "b"}));
}

// The order of the members matters: homeFolder_ and root_ are both initialised from home_.
class CommandLineTest : public ::testing::Test {
 protected:
  test::TempDir home_;
  test::ScopedHome homeFolder_{home_.path() / "my home"};
  deployment::Deployment deployment_ = test::DefaultDeployment();
  std::string root_ = (home_.path() / "my home").string() + Native("/.brindlevale/");
};

TEST_F(CommandLineTest, RudidaCommandCarriesMemoryFoldersNameSessionAndIndex) {
  // The name and the session go in as encoded packets and are expected decoded in the command. 256
  // and 1024 become the Java heap limits, and the 2 becomes the last argument.
  GameValues values{codec::EncodePacket("Ivan Petrov"), codec::EncodePacket("S3SS10N"), 256, 1024, 2};
  const auto pieces = BuildCommandLine(deployment_, ClientRow("rudida"), values);
  // This counts pieces before they are joined: the 24 pieces make the 11 arguments below.
  ASSERT_EQ(pieces.size(), 24u);
  const std::string bin = root_ + Native("rudida/bin/");
  EXPECT_EQ(SplitArguments(pieces),
            (std::vector<std::string>{root_ + kJava, "-Xms256m", "-Xmx1024m",
                                      "-Djava.library.path=" + bin + "natives", "-cp",
                                      bin + "minecraft.jar" + kJoin + bin + "lwjgl.jar" + kJoin + bin +
                                          "lwjgl_util.jar" + kJoin + bin + "jinput.jar",
                                      "net.minecraft.client.Minecraft", "Ivan Petrov", "S3SS10N", "--group", "2"}));
  // The same values, with index 2, still end in "0" for rudida2019.
  const auto r2019 = SplitArguments(BuildCommandLine(deployment_, ClientRow("rudida2019"), values));
  EXPECT_EQ(r2019.back(), "0");
  EXPECT_EQ(r2019[3], "-Djava.library.path=" + root_ + Native("rudida2019/bin/natives"));
}

TEST_F(CommandLineTest, DoduvAndDoredaCommandsNameTheirFolders) {
  GameValues values{codec::EncodePacket("Пётр"), codec::EncodePacket("abc"), 256, 4096, 0};
  // Replaces the name set above, so argument 8 shows the conversion: four Windows-1251 bytes go in
  // and the same name comes out in UTF-8.
  values.accountNamePacket = codec::EncodePacket("\xCF\xB8\xF2\xF0");  // "Пётр" in Windows-1251
  const auto doduv = BuildCommandLine(deployment_, ClientRow("doduv"), values);
  ASSERT_EQ(doduv.size(), 26u);
  const auto args = SplitArguments(doduv);
  const std::string bin = root_ + Native("doduv/bin/");
  EXPECT_EQ(args[1], "-Xms256m");
  EXPECT_EQ(args[2], "-Xmx4096m");
  EXPECT_EQ(args[0], root_ + kJava);
  // The order of the jars is part of the check, since Java takes a class from the first entry of
  // the class path that has it.
  EXPECT_EQ(args[5], bin + "forge.jar" + kJoin + bin + "minecraft.jar" + kJoin + bin + "optifine.jar" + kJoin + bin +
                         "runtime.jar");
  EXPECT_EQ(args[6], "net.minecraft.launchwrapper.Launch");
  EXPECT_EQ(args[8], "Пётр");
  EXPECT_EQ(args[12], root_ + "doduv");
  EXPECT_EQ(args[14], root_ + Native("doduv/resources"));
  EXPECT_EQ(args[18], "abc");
  // doreda's second argument is a garbage collector option where doduv has "-Xms256m", and its
  // folder is expected at 13 instead of 12.
  const auto doreda = SplitArguments(BuildCommandLine(deployment_, ClientRow("doreda"), values));
  EXPECT_EQ(doreda[1], "-XX:+UseG1GC");
  EXPECT_EQ(doreda[13], root_ + "doreda");
}

}  // namespace
}  // namespace brv::update
