#include "deployment/deployment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "codec/cp1251.h"
#include "deployment/deployment_file.h"
#include "tests/support/test_deployment.h"

namespace brv {
namespace {

using codec::DecodeText;
using ::testing::HasSubstr;

TEST(Deployment, DefaultFileGivesACompleteEncipheredSet) {
  const deployment::Deployment d = test::DefaultDeployment();
  EXPECT_EQ(DecodeText(d.loginUrl), "http://127.0.0.1:47801/launcher/auth.php");
  EXPECT_NE(d.loginUrl.find('{'), std::string::npos);  // held enciphered
  EXPECT_EQ(d.mirrorBaseUrl, "http://127.0.0.1:47801/mirror/");  // the one plain address
  EXPECT_EQ(codec::DecodeKeyed(d.versionFallback, DecodeText(d.versionWord)), std::string(32, '0'));
  EXPECT_EQ(codec::Cp1251ToUtf8(DecodeText(d.notices[4])).substr(0, 8), "Идёт");
  EXPECT_EQ(DecodeText(d.heldFileMarkers[0]), "\\bin\\minecraft.jar");
  EXPECT_EQ(d.clientFolders.at("rudida").size(), 9u);
  EXPECT_EQ(d.rudidaResourceFolders.size(), 68u);
  EXPECT_EQ(d.clientFolders.at("doduv").size(), 10u);
  EXPECT_EQ(d.clientFolders.at("doreda").size(), 30u);
  EXPECT_EQ(d.runtimeFolders.size(), 11u);
  EXPECT_EQ(DecodeText(d.command.at("C4")), "m -Xmx");
  EXPECT_EQ(DecodeText(d.diskQueries.primary.head), "SELECT * FROM Win32_DiskDrive WHERE Index=\"");
}

TEST(Deployment, UpdateConnectionsIsAPlainNumberThatDefaultsToEight) {
  struct Case {
    const char* value;  // nullptr: the key left out
    int connections;
  } cases[] = {{nullptr, 8}, {"1", 1}, {"8", 8}, {"64", 64}};
  for (const Case& c : cases) {
    deployment::DeploymentFile f = test::DefaultDeploymentFile();
    if (c.value) f.Set("update.connections", c.value);
    else f.Remove("update.connections");
    EXPECT_EQ(deployment::Encipher(f, test::kTestedSystem).updateConnections, c.connections) << (c.value ? c.value : "none");
    EXPECT_EQ(deployment::EncipherForPeers(f).updateConnections, c.connections);
  }
  EXPECT_EQ(deployment::BuiltinDeployment().updateConnections, test::DefaultDeployment().updateConnections);
}

TEST(Deployment, AlphabetsCarryThePacketCharactersBothWays) {
  const deployment::Deployment d = test::DefaultDeployment();
  const std::string packet = codec::EncodePacket("a|b");
  const std::string wire = codec::SubstituteText(packet, d.outgoing);
  // What the service does: map back with the outgoing pair reversed.
  const codec::AlphabetPair back{d.outgoing.target, d.outgoing.source};
  EXPECT_EQ(codec::SubstituteText(wire, back), packet);
  // A reply in the service's characters maps back to a keyed text.
  const std::string keyed = codec::EncodeKeyed("id|name", "001B2C3D4E5F");
  const codec::AlphabetPair serviceSide{d.incoming.target, d.incoming.source};
  const std::string reply = codec::SubstituteText(keyed, serviceSide);
  EXPECT_EQ(reply.find('B'), std::string::npos);
  EXPECT_EQ(codec::DecodeKeyed(codec::UnsubstituteText(reply, d.incoming), "001B2C3D4E5F"), "id|name");
}

TEST(Deployment, TheProgramCarriesTheSetOfItsDeploymentFile) {
  const deployment::Deployment built = deployment::BuiltinDeployment();
  const deployment::Deployment fromFile = deployment::Encipher(deployment::DeploymentFile::Load(BRV_DEPLOYMENT_FILE), test::kTestedSystem);
  EXPECT_EQ(built.loginUrl, fromFile.loginUrl);  // reproducible enciphering
  EXPECT_EQ(DecodeText(built.command.at("M26")), DecodeText(fromFile.command.at("M26")));
  EXPECT_EQ(built.runtimeFolders, fromFile.runtimeFolders);
  EXPECT_EQ(built.mirrorBaseUrl, fromFile.mirrorBaseUrl);
}

TEST(Deployment, EachSystemsLauncherTakesItsOwnCommandPieces) {
  const deployment::DeploymentFile file = test::DefaultDeploymentFile();
  const deployment::Deployment linux = deployment::Encipher(file, deployment::LauncherSystem::Linux), windows = deployment::Encipher(file, deployment::LauncherSystem::Windows);
  EXPECT_EQ(DecodeText(linux.command.at("H2")), "bin/java -Xms");
  EXPECT_EQ(DecodeText(linux.command.at("M10")), "forge.jar:");
  EXPECT_EQ(DecodeText(linux.command.at("H15")), ":");
  // Java on Windows: the windowed program, "\" in folders, ";" between the jars.
  EXPECT_EQ(DecodeText(windows.command.at("H2")), "bin\\javaw.exe -Xms");
  EXPECT_EQ(DecodeText(windows.command.at("T2")), "bin\\javaw.exe -XX:+UseG1GC -Xms");
  EXPECT_EQ(DecodeText(windows.command.at("M10")), "forge.jar;");
  EXPECT_EQ(DecodeText(windows.command.at("H15")), ";");
  EXPECT_EQ(DecodeText(windows.command.at("M26")), DecodeText(linux.command.at("M26")));
  EXPECT_EQ(windows.loginUrl, linux.loginUrl);
}

TEST(Deployment, ALauncherNeedsEveryPieceOfItsSystemAndThePeersNeedNone) {
  const auto without = [](const std::vector<std::string>& keys) {
    deployment::DeploymentFile f = test::DefaultDeploymentFile();
    for (const std::string& key : f.Keys())
      for (const std::string& prefix : keys)
        if (key.starts_with(prefix)) f.Remove(key);
    return f;
  };
  const auto refusal = [](const std::function<void()>& encipher) -> std::string {
    try {
      encipher();
    } catch (const deployment::DeploymentError& e) {
      return e.what();
    }
    return "accepted";
  };
  struct Case {
    const char* name;
    std::vector<std::string> removed;  // key prefixes
    const char* linuxLauncher;         // what the refusal names, or "accepted"
    const char* windowsLauncher;
    const char* peers;
  };
  const Case cases[] = {
      {"Linux alone", {"command.windows."}, "accepted", "Windows pieces: command.windows.H2, command.windows.C4,",
       "accepted"},
      {"Windows alone", {"command.linux."}, "Linux pieces: command.linux.H2, command.linux.C4,", "accepted",
       "accepted"},
      {"one Windows piece short", {"command.windows.M26"}, "Windows pieces: command.windows.M26",
       "Windows pieces: command.windows.M26", "Windows pieces: command.windows.M26"},
      {"no pieces", {"command."}, "Linux pieces: command.linux.H2", "Windows pieces: command.windows.H2", "accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const deployment::DeploymentFile f = without(c.removed);
    EXPECT_THAT(refusal([&] { deployment::Encipher(f, deployment::LauncherSystem::Linux); }), HasSubstr(c.linuxLauncher));
    EXPECT_THAT(refusal([&] { deployment::Encipher(f, deployment::LauncherSystem::Windows); }), HasSubstr(c.windowsLauncher));
    EXPECT_THAT(refusal([&] { deployment::EncipherForPeers(f); }), HasSubstr(c.peers));
  }
  // The whole list of what a Windows launcher lacks, and a peers' set without a command.
  EXPECT_THAT(refusal([&] { deployment::Encipher(without({"command.windows."}), deployment::LauncherSystem::Windows); }),
              HasSubstr("command.windows.M24, command.windows.M26"));
  EXPECT_TRUE(deployment::EncipherForPeers(without({"command.windows."})).command.empty());
}

TEST(DeploymentFile, ParsesQuotesEscapesCommentsAndLists) {
  const deployment::DeploymentFile f = deployment::DeploymentFile::Parse(
      "# comment\n\n a = plain value  \r\n"
      "b = \"  kept \\\"blanks\\\" \\\\ \\t\\x41\\xC0 \"\n"
      "c = Привет\n"
      "list = 1\nlist = 2\n");
  EXPECT_EQ(f.Value("a"), "plain value");
  EXPECT_EQ(f.Value("b"), "  kept \"blanks\" \\ \tA\xC0 ");
  EXPECT_EQ(f.Value("c"), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(f.List("list"), (std::vector<std::string>{"1", "2"}));
  EXPECT_THROW(f.Value("list"), deployment::DeploymentError);
  EXPECT_THROW(f.Value("none"), deployment::DeploymentError);
}

TEST(DeploymentFile, RefusesMalformedLines) {
  const char* bad[] = {"novalue\n", "= x\n", "a = \"open\n", "a = \"x\" tail\n", "a = \"\\q\"\n",
                       "a = \"\\x4\"\n", "a = 日本\n"};
  for (const char* text : bad) EXPECT_THROW(deployment::DeploymentFile::Parse(text), deployment::DeploymentError) << text;
}

TEST(Deployment, RefusesAnIncompleteOrUnsafeSet) {
  struct Case {
    const char* key;
    const char* value;  // nullptr: remove the key
    const char* why;
  };
  const Case cases[] = {
      {"service.login", nullptr, "missing"},
      {"no.such.key", "x", "unknown"},
      {"alphabet.outgoing.target", "hGfEdCbAzYx&v", "form"},
      {"alphabet.outgoing.target", "hGfEdCbAzYxW", "13"},
      {"alphabet.outgoing.target", "hhfEdCbAzYxWv", "differ"},
      {"alphabet.incoming.source", "qPoNmLkJiHgFB", "'B'"},
      {"alphabet.handoff.source", "0123456789-{x", "exactly"},
      {"service.version_fallback", "123", "32"},
      {"service.version_word", "", "empty"},
      {"update.manifest_key", "", "empty"},
      {"update.connections", "0", "1 to 64"},
      {"update.connections", "65", "1 to 64"},
      {"update.connections", "8x", "1 to 64"},
      {"update.connections", "", "1 to 64"},
  };
  for (const auto& c : cases) {
    deployment::DeploymentFile f = test::DefaultDeploymentFile();
    if (c.value) f.Set(c.key, c.value);
    else f.Remove(c.key);
    try {
      deployment::Encipher(f, test::kTestedSystem);
      ADD_FAILURE() << c.key << " accepted";
    } catch (const deployment::DeploymentError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.why)) << c.key;
    }
  }
  deployment::DeploymentFile shortList = test::DefaultDeploymentFile();
  shortList.Set("update.runtime.folder", "bin");
  EXPECT_THROW(deployment::Encipher(shortList, test::kTestedSystem), deployment::DeploymentError);
}

TEST(Deployment, RefusesBinNamesTheStructureCheckWouldRemove) {
  struct Case {
    const char* key;
    const char* value;
    const char* client;  // the first client whose list lacks the name
    const char* listed;  // a name on that client's list
  };
  const Case cases[] = {
      {"update.bin_subfolder", "nativelibs", "rudida", "lwjgl_util.jar"},
      {"update.bin_subfolder", "Natives", "rudida", "natives"},
      {"command.linux.H8", "libs -cp ", "rudida", "jinput.jar"},
      {"command.linux.H10", "minecraft-1.5.2.jar:", "rudida", "minecraft.jar"},
      {"command.linux.H17", "jinput2.jar", "rudida", "jinput.jar"},
      {"command.linux.M10", "forge-universal.jar:", "doduv", "forge.jar"},
      {"command.linux.M14", "lib/optifine.jar:", "doduv", "optifine.jar"},
      {"command.linux.M16", "launchwrapper.jar net.minecraft.launchwrapper.Launch --username ", "doduv", "runtime.jar"},
      // On the 1.7.10 lists only: the 1.5.2 clients would lose it.
      {"command.linux.H12", "forge.jar:", "rudida", "lwjgl.jar"},
      // The Windows pieces: ";" ends a class path entry, "\" a folder level.
      {"command.windows.H10", "minecraft-1.5.2.jar;", "rudida", "minecraft.jar"},
      {"command.windows.M14", "lib\\optifine.jar;", "doduv", "optifine.jar"},
      {"command.windows.H12", "forge.jar;", "rudida", "lwjgl.jar"},
  };
  for (const auto& c : cases) {
    deployment::DeploymentFile f = test::DefaultDeploymentFile();
    f.Set(c.key, c.value);
    try {
      deployment::Encipher(f, test::kTestedSystem);
      ADD_FAILURE() << c.key << " = " << c.value << " accepted";
    } catch (const deployment::DeploymentError& e) {
      EXPECT_THAT(e.what(), HasSubstr(std::string(c.key) + " = \"" + c.value + "\"")) << c.key;
      EXPECT_THAT(e.what(), HasSubstr(std::string(c.client) + "'s allowed names: ")) << c.key;
      EXPECT_THAT(e.what(), HasSubstr(c.listed)) << c.key;
    }
  }
  // Names on every list of the clients that hold them pass, whatever follows
  // them in the piece.
  deployment::DeploymentFile accepted = test::DefaultDeploymentFile();
  accepted.Set("update.bin_subfolder", "natives\\x64");
  accepted.Set("command.linux.M16", "runtime.jar other.Main --username ");
  accepted.Set("command.windows.M16", "runtime.jar other.Main --username ");
  EXPECT_NO_THROW(deployment::Encipher(accepted, test::kTestedSystem));
}

}  // namespace
}  // namespace brv
