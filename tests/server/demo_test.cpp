// The demo data that scripts/make-demo-data builds, served by the service
// and by nginx (launcher_core_test.cpp starts its tiny game).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <set>

#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "storage/structure_check.h"
#include "tests/server/background_process.h"
#include "tests/server/http_client.h"
#include "tests/server/launcher_side.h"
#include "tests/server/nginx_config.h"
#include "tests/server/service_program.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/client_row.h"

namespace brv::service {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Checks the built demo data in three ways: against itself, through the service program and
// through nginx. Manifests() decodes the published lists into paths and digests, and FilePath()
// turns each listed path into the address below the file base. The tests then compare those
// digests with the files on disk and with the bodies fetched over HTTP. The data folder is shared
// by all the tests, so the nginx test, which adds a link, works on its own copy.
constexpr const char* kPlayerPassword = "demo-password";  // given to the demo script by the build
const char* const kClients[] = {"rudida", "rudida2019", "doduv", "doreda"};

// "command -v" is built into the shell, hence sh. The name is pasted into the command unquoted, so
// pass plain program names only.
bool Installed(const char* program) {
  return test::RunProcess({"sh", "-c", std::string("command -v ") + program}).exitCode == 0;
}

std::string Md5File(const fs::path& file) { return codec::Md5Hex(codec::Md5OfFile(file.string(), codec::kMd5Chunk)); }

// The address path the launcher fetches a manifest path from, below the file
// base: "\" to "/", blanks as "%20", "#" as "%23" for Doduv and Doreda, and the
// architecture folder after "runtime\" for the runtime.
std::string FilePath(std::string path, const std::string& manifest) {
  // The search goes on behind the inserted text. Without that, replacing "runtime\" by
  // "runtime\x64\" would find its own result again and never end.
  const auto replaceAll = [&](const std::string& from, const std::string& to) {
    for (auto at = path.find(from); at != std::string::npos; at = path.find(from, at + to.size())) path.replace(at, from.size(), to);
  };
  // "runtime_" has eight characters, so substr(8) of "runtime_x64" is "x64". This step must come
  // before the backslashes are turned: "runtime\bin\a.dll" becomes "runtime\x64\bin\a.dll" and
  // then "runtime/x64/bin/a.dll".
  if (manifest.rfind("runtime_", 0) == 0) replaceAll("runtime\\", "runtime\\" + manifest.substr(8) + "\\");
  replaceAll("\\", "/");
  replaceAll(" ", "%20");
  // Left as it is, a "#" in an address would start the fragment and cut the path short.
  if (manifest == "doduv" || manifest == "doreda") replaceAll("#", "%23");
  return path;
}

// The demo data folder that the build made with the demo script (password of
// the player: demo-password). Tests only read it; who changes files copies it.
class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    // Missing tools fail the test instead of skipping it. A fatal failure in SetUp also keeps the
    // test body from running.
    if (std::string(BRV_DEMO_DATA).empty() || !Installed("java"))
      FAIL() << "the demo data needs javac, jar and java (openjdk-17-jdk-headless)";
    ASSERT_TRUE(fs::exists(Data() / "manifests/rudida.md5")) << "the build did not make " << BRV_DEMO_DATA;
  }

  static fs::path Data() { return BRV_DEMO_DATA; }

  // Manifest name -> (path -> digest), decoded as the launcher decodes them.
  static std::map<std::string, std::map<std::string, std::string>> Manifests() {
    std::map<std::string, std::map<std::string, std::string>> manifests;
    for (const auto& file : fs::directory_iterator(Data() / "manifests")) {
      const std::string plain = codec::DecodeKeyed(test::ReadFileBytes(file.path()), "brindlevale-manifest-2016");
      std::vector<std::string> lines;
      // Splits at CR LF. The "<=" lets a text that ends in CR LF give one last empty line, and
      // min() turns "not found" into the end of the text, so a last line without a line break is
      // kept too.
      for (std::size_t start = 0; start <= plain.size();) {
        const auto end = std::min(plain.find("\r\n", start), plain.size());
        lines.push_back(plain.substr(start, end - start));
        start = end + 2;
      }
      // Lines come in pairs, path then digest. "p", "d" and the empty last line make three: i = 0
      // takes the pair, and i = 2 stops because it has no partner.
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
    // Each runtime manifest covers only the folder of its own architecture, so "runtime_x86" is
    // compared with files/runtime/x86.
    const fs::path root = name.rfind("runtime_", 0) == 0 ? Data() / "files/runtime" / name.substr(8) : Data() / "files" / name;
    std::set<std::string> onDisk, listed;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) onDisk.insert(entry.path().lexically_relative(Data() / "files").string());
    for (const auto& [path, digest] : files) {
      // Manifest paths are in CP1251, while the names on disk are compared as UTF-8.
      const std::string relative = codec::Cp1251ToUtf8(FilePath(path, name));
      listed.insert(relative);
      EXPECT_EQ(digest, Md5File(Data() / "files" / relative)) << path;
    }
    // Equality works both ways: a file missing from the manifest fails as well as an entry without
    // a file.
    EXPECT_EQ(listed, onDisk);
  }
}

TEST_F(Demo, ClientsHoldOnlyWhatTheStructureCheckAllows) {
  for (const char* client : kClients) {
    SCOPED_TRACE(client);
    const auto& allowed = test::ClientRow(client).allowedNames;
    // The listing is not recursive, so the nested folders are named here. Their own names also
    // turn up as entries of "mods" and must be allowed there.
    for (const char* folder : {"bin", "mods", "coremods", "mods/1.7.10", "mods/ic2"}) {
      const fs::path path = Data() / "files" / client / folder;
      // A client need not have every one of these folders.
      if (!fs::exists(path)) continue;
      for (const auto& entry : fs::directory_iterator(path))
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), entry.path().filename().string()), allowed.end())
            << entry.path();
    }
  }
}

TEST_F(Demo, TheServiceServesTheDemoAsTheDocsRunIt) {
  // Declared before the process, so the folder with its output is removed only after the process
  // has been stopped.
  test::TempDir logs;
  // Port 0 lets the system choose a free port; the address actually used is then obtained through
  // ServedAddress.
  test::BackgroundProcess service({BRV_SERVICE, "serve", "--data", Data().string(), "--listen", "127.0.0.1:0"},
                                  logs.path().string());
  const auto served = test::ServedAddress(service);
  ASSERT_TRUE(served.has_value()) << service.Output() << service.Errors();
  const std::string base = *served;
  const test::LauncherSide launcher(base);

  EXPECT_EQ(launcher.ReadLoginReply(launcher.Login("player", kPlayerPassword).body).second, "player");
  EXPECT_EQ(launcher.Balance("player").body, "150");
  // The refusal is the same "Bad" for this account as for a wrong password.
  EXPECT_EQ(launcher.Login("cheater", "anything").body, "Bad");
  EXPECT_EQ(launcher.Login("player", "wrong").body, "Bad");

  for (const auto& [name, files] : Manifests()) {
    // Compared as raw bytes, still encoded: the service must pass manifests on unchanged.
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
  // Exit code 0 means an orderly end on SIGTERM; a program killed by a signal would give -1.
  EXPECT_EQ(service.Stop(SIGTERM), 0);
}

TEST_F(Demo, NginxServesTheStaticPartWithTheShippedConfiguration) {
  if (!Installed("nginx")) FAIL() << "nginx is not installed (nginx-light)";
  test::TempDir prefix;
  const fs::path data = prefix.path() / "data";
  // A copy, because a link is added to the mirror folder further down.
  fs::copy(Data(), data, fs::copy_options::recursive);
  // The port has to be known before the start, since it is written into the configuration.
  const int port = test::FreeLoopbackPort();
  // The command of docs/service.md.
  ASSERT_EQ(test::RunProcess({"sh", "-c",
                              "sed -e 's|@DATA@|" + data.string() + "|g' -e 's|@LISTEN@|127.0.0.1:" + std::to_string(port) +
                                  "|g' " BRV_SOURCE_DIR "/server/nginx/brindlevale.conf > " + (prefix / "brindlevale.conf")})
                .exitCode,
            0);
  const std::string p = prefix.path().string();
  test::WriteNginxMainConfig(prefix.path(), "brindlevale.conf", false);
  test::BackgroundProcess nginx({"nginx", "-p", p, "-c", p + "/nginx.conf"}, p);
  // nginx may still be starting, so the first request waits until the port accepts connections.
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

  // The link target is relative to data/mirror/rudida, so two steps up lead to
  // data/accounts.sqlite, outside the published folders.
  fs::create_symlink("../../accounts.sqlite", data / "mirror/rudida/accounts");
  // Ways to reach what is not published: a parent step, the same step percent-encoded, the link
  // made above, a folder instead of a file, and the database by its plain name.
  for (const char* target : {"/launcher/files/../accounts.sqlite", "/launcher/files/%2e%2e/accounts.sqlite",
                             "/mirror/rudida/accounts", "/launcher/files/rudida/bin/", "/accounts.sqlite"}) {
    SCOPED_TRACE(target);
    const test::HttpReply reply = test::HttpGet(base + target);
    EXPECT_GE(reply.status, 400);
    // An SQLite database file begins with these words, so the content would be noticed even under
    // an error status.
    EXPECT_THAT(reply.body, ::testing::Not(HasSubstr("SQLite format")));
  }
  // SIGQUIT asks nginx for a graceful shutdown, which lets open requests finish.
  nginx.Stop(SIGQUIT);
}

}  // namespace
}  // namespace brv::service
