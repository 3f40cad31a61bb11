// Links planted inside the data folder never carry a write, a delete or a mode
// change outside it: each case runs a whole game start (runtime update, client
// update, game start, hand-off) against a mirror on the loopback address and
// compares the folder the link points to before and after.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "account/hand_off.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "tests/support/fault_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"
#include "tests/update/recording_host.h"
#include "update/game_start.h"
#include "update/update_threads.h"
#include "tests/support/client_row.h"

namespace brv::update {
namespace {

using brv::test::ClientRow;

namespace fs = std::filesystem;
using brv::test::FaultReply;
using brv::test::ReadFileBytes;

// What the user's files hold. The runtime's java is served with the same
// bytes, so that a java linked to a user's file looks current.
const std::string kUserBytes = "the user's own";

std::string Md5(const std::string& bytes) { return codec::Md5Hex(codec::Md5OfText(bytes)); }

// Every entry under a folder: its kind, bytes and mode.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    std::string state = std::to_string(info.st_mode);
    if (S_ISREG(info.st_mode)) state += ":" + ReadFileBytes(entry.path().string());
    entries[fs::relative(entry.path(), folder).string()] = state;
  }
  return entries;
}

class Window : public GameStartWindow, public TransferObserver {
 public:
  void HideInfoPanel() override {}
  void HideWindow() override {}
  void EnableHandOffTimer() override { started = true; }
  TransferObserver& Progress() override { return *this; }
  void WorkBegin(std::int64_t) override {}
  void Work(std::int64_t) override {}
  bool started = false;
};

class Messages : public Host {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

struct PlantedLink {
  const char* what;
  const char* at;        // inside the data folder
  const char* target;    // inside the outside folder
  bool manifestNamesIt;  // the client's manifest lists a file at or below the link
  bool gameStarts;
};

void PrintTo(const PlantedLink& link, std::ostream* out) { *out << link.what; }

class PlantedLinks : public ::testing::TestWithParam<PlantedLink> {
 protected:
  void SetUp() override {
    setenv("HOME", (temp_.path() / "home").c_str(), 1);
    root_ = temp_.path() / "home/.brindlevale";
    outside_ = temp_.path() / "outside";
    for (const char* folder : {"home/.brindlevale/doduv/mods", "home/.brindlevale/doduv/bin", "outside/docs"})
      fs::create_directories(temp_.path() / folder);
    for (const char* file : {"outside/docs/letter.txt", "outside/user.jar", "outside/options.txt", "outside/notes"}) {
      temp_.Write(file, kUserBytes);
      chmod((temp_.path() / file).c_str(), 0644);
    }
  }

  void Serve(const PlantedLink& link) {
    const std::string key = codec::DecodeText(deployment_.manifestKey);
    const std::string& java = kUserBytes;
    std::string client = "doduv\\bin\\minecraft.jar\r\n" + Md5("game") + "\r\n";
    if (link.manifestNamesIt) client += "doduv\\mods\\1.7.10\\a.jar\r\n" + Md5("mod") + "\r\n";
    std::map<std::string, std::string> files = {
        {"/launcher/manifests/runtime_x64.md5", codec::EncodeKeyed("runtime\\bin\\java\r\n" + Md5(java) + "\r\n", key)},
        {"/launcher/manifests/doduv.md5", codec::EncodeKeyed(client, key)},
        {"/launcher/files/runtime/x64/bin/java", java},
        {"/launcher/files/doduv/bin/minecraft.jar", "game"},
        {"/launcher/files/doduv/mods/1.7.10/a.jar", "mod"},
        {"/mirror/doduv/options.txt", "resourcePacks:[]\r\n"},
        {"/mirror/doduv/optionsof.txt", "ofFog:1\r\n"},
    };
    server_.SetHandler([files](const brv::test::RecordedRequest& r) {
      const auto found = files.find(r.target);
      return found == files.end() ? FaultReply::Status(404) : FaultReply::Body(found->second);
    });
  }

  // The whole chain, each step run even when an earlier one failed, so that
  // every operation meets the link.
  void RunEverything() {
    setenv("ProgramFiles(x86)", "C:\\Program Files (x86)", 1);
    test::RecordingHost host;
    UpdateContext context{deployment_, host, messages_, download_, state_};
    ExecuteRuntimeUpdate(context);
    ExecuteClientUpdate(context, ClientRow("doduv"));
    unsetenv("ProgramFiles(x86)");
    updated_ = host.Count("failure") == 0;
    GameStartContext start{deployment_, messages_, download_, window_};
    try {
      StartGame(start, ClientRow("doduv"), {codec::EncodePacket("Ivan"), codec::EncodePacket("abc"), 256, 1024, 0});
    } catch (const ProgramEnd&) {
    }
    try {
      account::WriteHandOffFile(deployment_, {codec::EncodePacket("abc"), codec::EncodePacket("Ivan")});
    } catch (const std::exception&) {
    }
  }

  brv::test::TempDir temp_;
  fs::path root_, outside_;
  brv::test::FaultServer server_;
  deployment::Deployment deployment_ = brv::test::DeploymentFor(server_.base());
  Messages messages_;
  DownloadClient download_;
  UpdateState state_;
  Window window_;
  bool updated_ = false;
};

TEST_P(PlantedLinks, NothingOutsideTheDataFolderChanges) {
  const PlantedLink& link = GetParam();
  deployment_.mirrorBaseUrl = server_.base() + "/mirror/";
  const fs::path at = root_ / link.at;
  fs::remove_all(at);
  fs::create_directories(at.parent_path());
  fs::create_symlink(outside_ / link.target, at);
  Serve(link);
  const auto before = Snapshot(outside_);

  RunEverything();

  EXPECT_EQ(Snapshot(outside_), before) << link.what;
  EXPECT_EQ(updated_ && window_.started, link.gameStarts) << link.what;
  if (link.gameStarts) {
    // The link itself gave way to what the launcher put in its place, or went.
    EXPECT_FALSE(fs::is_symlink(at)) << link.what;
    EXPECT_TRUE(messages_.shown.empty()) << link.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    DataFolder, PlantedLinks,
    ::testing::Values(
        // A code folder with a file of the manifest below it: nothing can be
        // written there, so the update fails.
        PlantedLink{"code folder named by the manifest", "doduv/mods/1.7.10", "docs", true, false},
        // A checked code folder that the manifest does not name: the structure
        // check deletes the link, never the files it points to.
        PlantedLink{"checked code folder", "doduv/mods/1.7.10", "docs", false, true},
        PlantedLink{"cache folder", "cache", "docs", false, false},
        PlantedLink{"runtime folder", "runtime", "docs", false, false},
        PlantedLink{"client folder", "doduv", "docs", false, false},
        // Files: the fetched file replaces the link; the runtime's program is
        // made executable, not the user's file.
        PlantedLink{"the runtime's java", "runtime/bin/java", "notes", false, true},
        PlantedLink{"a client file", "doduv/bin/minecraft.jar", "user.jar", false, true},
        PlantedLink{"the options file", "doduv/options.txt", "options.txt", false, true},
        PlantedLink{"a foreign file in a code folder", "doduv/mods/extra.jar", "user.jar", false, true}),
    [](const ::testing::TestParamInfo<PlantedLink>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace brv::update
