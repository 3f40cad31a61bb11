// The demo data that scripts/make-demo-data builds, served by the service
// and by nginx, and the tiny game started the way the launcher starts it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "codec/deployment_file.h"
#include "codec/md5.h"
#include "storage/structure_check.h"
#include "tests/server/background_process.h"
#include "tests/server/http_client.h"
#include "tests/server/launcher_side.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"

namespace brv::service {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr const char* kPlayerPassword = "demo-password";  // given to the demo script by the build
const char* const kClients[] = {"rudida", "rudida2019", "doduv", "doreda"};

bool Installed(const char* program) {
  return test::RunProcess({"sh", "-c", std::string("command -v ") + program}).exitCode == 0;
}

std::string Md5File(const fs::path& file) { return codec::Md5Hex(codec::Md5OfFile(file.string(), codec::kMd5Chunk)); }

// The address path the launcher fetches a manifest path from, below the file
// base: "\" to "/", blanks as "%20", "#" as "%23" for Doduv and Doreda, and the
// architecture folder after "runtime\" for the runtime.
std::string FilePath(std::string path, const std::string& manifest) {
  const auto replaceAll = [&](const std::string& from, const std::string& to) {
    for (auto at = path.find(from); at != std::string::npos; at = path.find(from, at + to.size())) path.replace(at, from.size(), to);
  };
  if (manifest.rfind("runtime_", 0) == 0) replaceAll("runtime\\", "runtime\\" + manifest.substr(8) + "\\");
  replaceAll("\\", "/");
  replaceAll(" ", "%20");
  if (manifest == "doduv" || manifest == "doreda") replaceAll("#", "%23");
  return path;
}

// The demo data folder that the build made with the demo script (password of
// the player: demo-password). Tests only read it; who changes files copies it.
class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(BRV_DEMO_DATA).empty() || !Installed("java"))
      GTEST_SKIP() << "the demo data needs javac, jar and java (openjdk-17-jdk-headless)";
    ASSERT_TRUE(fs::exists(Data() / "manifests/rudida.md5")) << "the build did not make " << BRV_DEMO_DATA;
  }

  static fs::path Data() { return BRV_DEMO_DATA; }

  // Manifest name -> (path -> digest), decoded as the launcher decodes them.
  static std::map<std::string, std::map<std::string, std::string>> Manifests() {
    std::map<std::string, std::map<std::string, std::string>> manifests;
    for (const auto& file : fs::directory_iterator(Data() / "manifests")) {
      const std::string plain = codec::DecodeKeyed(test::ReadFileBytes(file.path()), "brindlevale-manifest-2016");
      std::vector<std::string> lines;
      for (std::size_t start = 0; start <= plain.size();) {
        const auto end = std::min(plain.find("\r\n", start), plain.size());
        lines.push_back(plain.substr(start, end - start));
        start = end + 2;
      }
      for (std::size_t i = 0; i + 1 < lines.size(); i += 2) manifests[file.path().stem().string()][lines[i]] = lines[i + 1];
    }
    return manifests;
  }
};

TEST_F(Demo, ManifestsListEveryMirroredFileWithItsDigest) {
  const auto manifests = Manifests();
  std::set<std::string> names;
  for (const auto& [name, files] : manifests) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"doduv", "doreda", "rudida", "rudida2019", "runtime_x64", "runtime_x86"}));
  for (const auto& [name, files] : manifests) {
    SCOPED_TRACE(name);
    const fs::path root = name.rfind("runtime_", 0) == 0 ? Data() / "files/runtime" / name.substr(8) : Data() / "files" / name;
    std::set<std::string> onDisk, listed;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) onDisk.insert(entry.path().lexically_relative(Data() / "files").string());
    for (const auto& [path, digest] : files) {
      const std::string relative = codec::Cp1251ToUtf8(FilePath(path, name));
      listed.insert(relative);
      EXPECT_EQ(digest, Md5File(Data() / "files" / relative)) << path;
    }
    EXPECT_EQ(listed, onDisk);
  }
}

TEST_F(Demo, ClientsHoldOnlyWhatTheStructureCheckAllows) {
  for (const char* client : kClients) {
    SCOPED_TRACE(client);
    const auto& allowed = storage::AllowedNames(client);
    for (const char* folder : {"bin", "mods", "coremods", "mods/1.7.10", "mods/ic2"}) {
      const fs::path path = Data() / "files" / client / folder;
      if (!fs::exists(path)) continue;
      for (const auto& entry : fs::directory_iterator(path))
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), entry.path().filename().string()), allowed.end())
            << entry.path();
    }
  }
}

TEST_F(Demo, TheServiceServesTheDemoAsTheDocsRunIt) {
  test::TempDir logs;
  test::BackgroundProcess service({BRV_SERVICE, "serve", "--data", Data().string(), "--listen", "127.0.0.1:0"},
                                  logs.path().string());
  const auto output = service.WaitForOutput("\n", std::chrono::seconds(10));
  ASSERT_TRUE(output.has_value()) << service.Errors();
  std::smatch match;
  ASSERT_TRUE(std::regex_search(*output, match, std::regex("(http://127\\.0\\.0\\.1:[0-9]+)")));
  const std::string base = match[1];
  const test::LauncherSide launcher(base);

  EXPECT_EQ(launcher.ReadLoginReply(launcher.Login("player", kPlayerPassword).body).second, "player");
  EXPECT_EQ(launcher.Balance("player").body, "150");
  EXPECT_EQ(launcher.Login("cheater", "anything").body, "Bad");
  EXPECT_EQ(launcher.Login("player", "wrong").body, "Bad");

  for (const auto& [name, files] : Manifests()) {
    EXPECT_EQ(test::HttpGet(base + "/launcher/manifests/" + name + ".md5").body,
              test::ReadFileBytes(Data() / "manifests" / (name + ".md5")));
    for (const auto& [path, digest] : files) {
      const test::HttpReply reply = test::HttpGet(base + "/launcher/files/" + FilePath(path, name));
      EXPECT_EQ(reply.status, 200) << path;
      EXPECT_EQ(codec::Md5Hex(codec::Md5OfText(reply.body)), digest) << path;
    }
  }
  EXPECT_THAT(test::HttpGet(base + "/mirror/rudida/options.txt").body, HasSubstr("skin:"));
  EXPECT_THAT(test::HttpGet(base + "/mirror/doduv/options.txt").body, HasSubstr("resourcePacks:"));
  EXPECT_EQ(test::HttpGet(base + "/mirror/doreda/config/IC2.ini").status, 200);
  EXPECT_EQ(service.Stop(SIGTERM), 0);
}

// The game's arguments as the launcher makes them from the deployment's
// pieces: blanks in fixed pieces separate arguments, values stay whole.
std::vector<std::string> GameArguments(const std::string& root, const std::string& client, const std::string& account,
                                       const std::string& session) {
  const DeploymentFile deployment = DeploymentFile::Load(BRV_DEPLOYMENT_FILE);
  const auto fixed = [&](const char* key) { return std::make_pair(codec::Cp1251ToUtf8(deployment.Value(key)), false); };
  const auto value = [](const std::string& text) { return std::make_pair(text, true); };
  const std::string bin = root + client + "/bin/";
  std::vector<std::pair<std::string, bool>> pieces;
  if (client == "rudida" || client == "rudida2019") {
    pieces = {value(root + "runtime/"), fixed("command.H2"), value("256"), fixed("command.C4"), value("512"),
              fixed("command.H6"), value(bin), fixed("command.H8"), value(bin), fixed("command.H10"), value(bin),
              fixed("command.H12"), value(bin), fixed("command.H14"), fixed("command.H15"), value(bin),
              fixed("command.H17"), fixed("command.H18"), value(account), {" ", false}, value(session), {" ", false},
              fixed("command.H23"), value("0")};
  } else {
    pieces = {value(root + "runtime/"), fixed(client == "doduv" ? "command.M2" : "command.T2"), value("256"),
              fixed("command.C4"), value("512"), fixed("command.M6"), value(bin), fixed("command.M8"), value(bin),
              fixed("command.M10"), value(bin), fixed("command.M12"), value(bin), fixed("command.M14"), value(bin),
              fixed("command.M16"), value(account), fixed("command.M18"), value(root), value(client),
              fixed("command.M21"), value(root + client + "/"), value("resources"), fixed("command.M24"),
              value(session), fixed("command.M26")};
  }
  std::vector<std::string> arguments;
  bool open = false;
  for (const auto& [text, isValue] : pieces) {
    for (char c : text) {
      if (c == ' ' && !isValue) {
        open = false;
        continue;
      }
      if (!open) arguments.emplace_back();
      open = true;
      arguments.back() += c;
    }
    if (isValue && !open) {
      arguments.emplace_back();
      open = true;
    }
  }
  return arguments;
}

class TinyGame : public Demo, public ::testing::WithParamInterface<const char*> {};

TEST_P(TinyGame, ReportsTheSessionHandedOverByTheLauncher) {
  const std::string client = GetParam();
  test::TempDir home;
  const fs::path root = home.path() / ".brindlevale";
  fs::create_directories(root / "cache");
  fs::copy(Data() / "files" / client, root / client, fs::copy_options::recursive);
  fs::copy(Data() / "files/runtime/x64", root / "runtime", fs::copy_options::recursive);
  fs::permissions(root / "runtime/bin/java", fs::perms::owner_exec, fs::perm_options::add);

  const std::string session = "0123456789abcdef0123456789abcdef";
  test::BackgroundProcess game(GameArguments(root.string() + "/", client, "player", session), home.path().string());
  // The launcher hands the session over a while after the start.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const Deployment deployment = test::DefaultDeployment();
  const std::u16string handOff =
      codec::WideSubstituteText(codec::Cp1251ToUtf16(codec::EncodePacket(session)), deployment.handOff);
  std::ofstream(root / "cache" / codec::DecodeText(deployment.handOffFileName), std::ios::binary)
      << codec::Utf16ToCp1251(handOff) << "\r\n";
  ASSERT_EQ(game.Wait(std::chrono::seconds(60)), 0) << game.Errors();

  const std::string report = test::ReadFileBytes(root / client / "tinygame-report.txt");
  EXPECT_THAT(report, HasSubstr("client=" + client + "\n"));
  EXPECT_THAT(report, HasSubstr("account=player\n"));
  EXPECT_THAT(report, HasSubstr("session.commandline=" + session + "\n"));
  EXPECT_THAT(report, HasSubstr("session.handoff=" + session + "\n"));
  EXPECT_THAT(report, HasSubstr("sessions.match=yes\n"));
  EXPECT_THAT(report, HasSubstr("memory=-Xms256m -Xmx512m\n"));
  EXPECT_THAT(report, HasSubstr("status=complete\n"));
  if (client.rfind("rudida", 0) == 0) {
    EXPECT_THAT(report, HasSubstr("main=net.minecraft.client.Minecraft\narg=player\narg=" + session + "\narg=--group\narg=0\n"));
  } else {
    EXPECT_THAT(report, HasSubstr("main=net.minecraft.launchwrapper.Launch\narg=--username\narg=player\n"));
    EXPECT_THAT(report, HasSubstr("arg=--gameDir\narg=" + root.string() + "/" + client + "\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(Clients, TinyGame, ::testing::Values("rudida", "doreda"));

TEST_F(Demo, NginxServesTheStaticPartWithTheShippedConfiguration) {
  if (!Installed("nginx")) GTEST_SKIP() << "nginx is not installed (nginx-light)";
  test::TempDir prefix;
  const fs::path data = prefix.path() / "data";
  fs::copy(Data(), data, fs::copy_options::recursive);
  const int port = test::FreeLoopbackPort();
  // The command of docs/service.md.
  ASSERT_EQ(test::RunProcess({"sh", "-c",
                              "sed -e 's|@DATA@|" + data.string() + "|g' -e 's|@LISTEN@|127.0.0.1:" + std::to_string(port) +
                                  "|g' " BRV_SOURCE_DIR "/server/nginx/brindlevale.conf > " + (prefix / "brindlevale.conf")})
                .exitCode,
            0);
  const std::string p = prefix.path().string();
  std::string user;
  if (geteuid() == 0) user = "user root;\n";  // workers would otherwise run as a user who cannot read the test's files
  prefix.Write("nginx.conf", "daemon off;\nworker_processes 1;\npid " + p + "/nginx.pid;\nerror_log stderr;\n" + user +
                                 "events { worker_connections 64; }\nhttp {\n  access_log off;\n"
                                 "  client_body_temp_path " + p + "/body;\n  proxy_temp_path " + p + "/proxy;\n"
                                 "  fastcgi_temp_path " + p + "/fastcgi;\n  uwsgi_temp_path " + p + "/uwsgi;\n"
                                 "  scgi_temp_path " + p + "/scgi;\n  include " + p + "/brindlevale.conf;\n}\n");
  test::BackgroundProcess nginx({"nginx", "-p", p, "-c", p + "/nginx.conf"}, p);
  ASSERT_TRUE(test::WaitForPort(port, std::chrono::seconds(10))) << nginx.Errors();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  for (const auto& [name, files] : Manifests()) {
    const test::HttpReply manifest = test::HttpGet(base + "/launcher/manifests/" + name + ".md5");
    EXPECT_EQ(manifest.status, 200);
    EXPECT_EQ(manifest.body, test::ReadFileBytes(Data() / "manifests" / (name + ".md5")));
    for (const auto& [path, digest] : files) {
      const test::HttpReply reply = test::HttpGet(base + "/launcher/files/" + FilePath(path, name));
      EXPECT_EQ(reply.status, 200) << path;
      EXPECT_EQ(codec::Md5Hex(codec::Md5OfText(reply.body)), digest) << path;
    }
  }
  EXPECT_THAT(test::HttpGet(base + "/mirror/doreda/options.txt").body, HasSubstr("resourcePacks:"));

  fs::create_symlink("../../accounts.sqlite", data / "mirror/rudida/accounts");
  for (const char* target : {"/launcher/files/../accounts.sqlite", "/launcher/files/%2e%2e/accounts.sqlite",
                             "/mirror/rudida/accounts", "/launcher/files/rudida/bin/", "/accounts.sqlite"}) {
    SCOPED_TRACE(target);
    const test::HttpReply reply = test::HttpGet(base + target);
    EXPECT_GE(reply.status, 400);
    EXPECT_THAT(reply.body, ::testing::Not(HasSubstr("SQLite format")));
  }
  nginx.Stop(SIGQUIT);
}

}  // namespace
}  // namespace brv::service
