// The planted-links table of the Linux tests (tests/update/planted_links_test),
// under Wine: links planted inside the data folder never carry a write, a
// delete or a mode change outside it. Each case runs a whole game start
// (runtime update, client update, game start, hand-off) against the fault
// server's mirror and compares the folder the link points to before and
// after. The links are links of the host's file system (Wine makes none
// itself): Wine shows one to a folder as a folder with the reparse-point bit
// and one to a file as that file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "account/hand_off.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "platform/whole_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"
#include "tests/update/recording_host.h"
#include "tests/windows/wine_support.h"
#include "tests/support/client_row.h"
#include "update/game_start.h"
#include "update/update_threads.h"

namespace brv::update {
namespace {

namespace fs = std::filesystem;

const std::string kUserBytes = "the user's own";

std::string Md5(const std::string& bytes) { return codec::Md5Hex(codec::Md5OfText(bytes)); }

// Every entry under a folder: its kind and bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string state = entry.is_directory() ? "folder" : "file";
    if (entry.is_regular_file()) state += ":" + platform::ReadWholeFile(brv::test::Utf8(entry.path()));
    entries[brv::test::Utf8(fs::relative(entry.path(), folder))] = state;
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
  bool linkGoes;         // the link gives way to what the launcher puts in its place
};

void PrintTo(const PlantedLink& link, std::ostream* out) { *out << link.what; }

class PlantedLinks : public ::testing::TestWithParam<PlantedLink> {
 protected:
  void SetUp() override {
    root_ = temp_.path() / "roaming/.brindlevale";
    outside_ = temp_.path() / "outside";
    for (const char* folder : {"roaming/.brindlevale/doduv/mods", "roaming/.brindlevale/doduv/bin", "outside/docs"})
      fs::create_directories(temp_.path() / folder);
    for (const char* file : {"outside/docs/letter.txt", "outside/user.jar", "outside/options.txt", "outside/notes"})
      temp_.Write(file, kUserBytes);
    deployment_.mirrorBaseUrl = brv::test::FaultBase() + "/files/mirror/";
  }

  void Serve(const PlantedLink& link) {
    const std::string key = codec::DecodeText(deployment_.manifestKey);
    const std::string& java = kUserBytes;
    std::string client = "doduv\\bin\\minecraft.jar\r\n" + Md5("game") + "\r\n";
    if (link.manifestNamesIt) client += "doduv\\mods\\1.7.10\\a.jar\r\n" + Md5("mod") + "\r\n";
    std::map<std::string, std::string> files = {
        {"launcher/manifests/doduv.md5", codec::EncodeKeyed(client, key)},
        {"launcher/files/doduv/bin/minecraft.jar", "game"},
        {"launcher/files/doduv/mods/1.7.10/a.jar", "mod"},
        {"mirror/doduv/options.txt", "resourcePacks:[]\r\n"},
        {"mirror/doduv/optionsof.txt", "ofFog:1\r\n"},
    };
    // The same runtime for 32-bit and 64-bit Windows, whichever this is.
    for (const std::string architecture : {"x64", "x86"}) {
      files["launcher/manifests/runtime_" + architecture + ".md5"] =
          codec::EncodeKeyed("runtime\\bin\\java\r\n" + Md5(java) + "\r\n", key);
      files["launcher/files/runtime/" + architecture + "/bin/java"] = java;
    }
    for (const auto& [path, bytes] : files) {
      const fs::path file = brv::test::FaultFiles() / path;
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
  }

  // The whole chain, each step run even when an earlier one failed, so that
  // every operation meets the link.
  void RunEverything() {
    test::RecordingHost host;
    UpdateContext context{deployment_, host, messages_, download_, state_};
    ExecuteRuntimeUpdate(context);
    ExecuteClientUpdate(context, brv::test::ClientRow("doduv"));
    updated_ = host.Count("failure") == 0;
    GameStartContext start{deployment_, messages_, download_, window_};
    try {
      StartGame(start, brv::test::ClientRow("doduv"), {codec::EncodePacket("Ivan"), codec::EncodePacket("abc"), 256, 1024, 0});
    } catch (const ProgramEnd&) {
    }
    try {
      account::WriteHandOffFile(deployment_, {codec::EncodePacket("abc"), codec::EncodePacket("Ivan")});
    } catch (const std::exception&) {
    }
  }

  brv::test::TempDir temp_;
  fs::path root_, outside_;
  deployment::Deployment deployment_ = brv::test::DeploymentFor(brv::test::FaultBase() + "/files");
  Messages messages_;
  DownloadClient download_;
  UpdateState state_;
  Window window_;
  bool updated_ = false;
};

TEST_P(PlantedLinks, NothingOutsideTheDataFolderChanges) {
  const PlantedLink& link = GetParam();
  brv::test::RedirectedAppData redirect(temp_.path() / "roaming");
  const fs::path at = root_ / link.at;
  fs::remove_all(at);
  fs::create_directories(at.parent_path());
  ASSERT_NO_FATAL_FAILURE(brv::test::PlantLink(at, outside_ / link.target));
  Serve(link);
  const auto before = Snapshot(outside_);

  RunEverything();

  EXPECT_EQ(Snapshot(outside_), before) << link.what;
  EXPECT_EQ(updated_ && window_.started, link.gameStarts) << link.what;
  if (link.gameStarts) EXPECT_TRUE(messages_.shown.empty()) << link.what;
  if (link.linkGoes) EXPECT_EQ(platform::ReadWholeFile(brv::test::Utf8(outside_ / link.target)), kUserBytes) << link.what;
}

// The Linux table's cases and what Windows makes of them. A checked code
// folder that is a link is never removed on Windows (Wine would remove what
// it points to), so the structure check ends the launcher with its message
// there instead. A file link that the manifest's digest accepts (the
// runtime's java, the user's bytes) stays, as Wine shows it as that file.
INSTANTIATE_TEST_SUITE_P(
    DataFolder, PlantedLinks,
    ::testing::Values(
        PlantedLink{"code folder named by the manifest", "doduv/mods/1.7.10", "docs", true, false, false},
        PlantedLink{"checked code folder", "doduv/mods/1.7.10", "docs", false, false, false},
        PlantedLink{"cache folder", "cache", "docs", false, false, false},
        PlantedLink{"runtime folder", "runtime", "docs", false, false, false},
        PlantedLink{"client folder", "doduv", "docs", false, false, false},
        PlantedLink{"the runtime's java", "runtime/bin/java", "notes", false, true, false},
        PlantedLink{"a client file", "doduv/bin/minecraft.jar", "user.jar", false, true, true},
        PlantedLink{"the options file", "doduv/options.txt", "options.txt", false, true, true},
        PlantedLink{"a foreign file in a code folder", "doduv/mods/extra.jar", "user.jar", false, true, true}),
    [](const ::testing::TestParamInfo<PlantedLink>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace brv::update
