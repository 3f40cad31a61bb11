// Links planted inside the data folder never carry a write, a delete or a mode
// change outside it: each case runs a whole game start (runtime update, client
// update, game start, hand-off) against a mirror on the loopback address and
// compares the folder the link points to before and after. On Windows the
// links are links of the host's file system, planted through the fault
// program (Wine makes none itself): Wine shows one to a folder as a folder
// with the reparse-point bit and one to a file as that file.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <stdlib.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <map>

#include "account/hand_off.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "platform/whole_file.h"
#include "tests/support/client_row.h"
#include "tests/support/fault_server.h"
#include "tests/support/scoped_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"
#include "tests/update/recording_host.h"
#include "update/game_start.h"
#include "update/update_threads.h"
#ifdef _WIN32
#include "tests/windows/wine_support.h"
#endif

namespace brv::update {
namespace {

using brv::test::ClientRow;

namespace fs = std::filesystem;
using brv::test::FaultReply;

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

// What the user's files hold. The runtime's java is served with the same
// bytes, so that a java linked to a user's file looks current.
const std::string kUserBytes = "the user's own";

std::string Md5(const std::string& bytes) { return codec::Md5Hex(codec::Md5OfText(bytes)); }

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Every entry under a folder: its mode (Linux) or kind (Windows, whose files
// have no mode bits), and the bytes of a regular file.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
#ifdef _WIN32
    std::string state = entry.is_directory() ? "folder" : "file";
    const bool regular = entry.is_regular_file();
#else
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    std::string state = std::to_string(info.st_mode);
    const bool regular = S_ISREG(info.st_mode);
#endif
    if (regular) state += ":" + platform::ReadWholeFile(Utf8(entry.path()));
    entries[Utf8(fs::relative(entry.path(), folder))] = state;
  }
  return entries;
}

// Makes at a link to target.
void Plant(const fs::path& at, const fs::path& target) {
#ifdef _WIN32
  brv::test::PlantLink(at, target);
#else
  fs::create_symlink(target, at);
#endif
}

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
    root_ = temp_.path() / "home/.brindlevale";
    outside_ = temp_.path() / "outside";
    for (const char* folder : {"home/.brindlevale/doduv/mods", "home/.brindlevale/doduv/bin", "outside/docs"})
      fs::create_directories(temp_.path() / folder);
    for (const char* file : {"outside/docs/letter.txt", "outside/user.jar", "outside/options.txt", "outside/notes"}) {
      temp_.Write(file, kUserBytes);
#ifndef _WIN32
      chmod((temp_.path() / file).c_str(), 0644);
#endif
    }
    deployment_.mirrorBaseUrl = server_.base() + "/mirror/";
  }

  void Serve(const PlantedLink& link) {
    const std::string key = codec::DecodeText(deployment_.manifestKey);
    const std::string& java = kUserBytes;
    std::string client = "doduv\\bin\\minecraft.jar\r\n" + Md5("game") + "\r\n";
    if (link.manifestNamesIt) client += "doduv\\mods\\1.7.10\\a.jar\r\n" + Md5("mod") + "\r\n";
    std::map<std::string, std::string> files = {
        {"/launcher/manifests/doduv.md5", codec::EncodeKeyed(client, key)},
        {"/launcher/files/doduv/bin/minecraft.jar", "game"},
        {"/launcher/files/doduv/mods/1.7.10/a.jar", "mod"},
        {"/mirror/doduv/options.txt", "resourcePacks:[]\r\n"},
        {"/mirror/doduv/optionsof.txt", "ofFog:1\r\n"},
    };
    // The same runtime for 32-bit and 64-bit systems, whichever this is.
    for (const std::string architecture : {"x64", "x86"}) {
      files["/launcher/manifests/runtime_" + architecture + ".md5"] =
          codec::EncodeKeyed("runtime\\bin\\java\r\n" + Md5(java) + "\r\n", key);
      files["/launcher/files/runtime/" + architecture + "/bin/java"] = java;
    }
    for (const auto& [target, bytes] : files) server_.ServeAt(target, FaultReply::Body(bytes));
  }

  // The whole chain, each step run even when an earlier one failed, so that
  // every operation meets the link.
  void RunEverything() {
    test::RecordingHost host;
    UpdateContext context{deployment_, host, messages_, download_, state_};
#ifndef _WIN32
    setenv("ProgramFiles(x86)", "C:\\Program Files (x86)", 1);
#endif
    ExecuteRuntimeUpdate(context);
    ExecuteClientUpdate(context, ClientRow("doduv"));
#ifndef _WIN32
    unsetenv("ProgramFiles(x86)");
#endif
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

  bool Started() const { return std::ranges::count(window_.steps, "timer") > 0; }

  brv::test::TempDir temp_;
  fs::path root_, outside_;
  brv::test::FaultServer server_;
  deployment::Deployment deployment_ = brv::test::DeploymentFor(server_.base());
  test::RecordedMessages messages_;
  DownloadClient download_;
  UpdateState state_;
  test::RecordingWindow window_;
  bool updated_ = false;
};

TEST_P(PlantedLinks, NothingOutsideTheDataFolderChanges) {
  const PlantedLink& link = GetParam();
  brv::test::ScopedHome home(temp_.path() / "home");
  const fs::path at = root_ / link.at;
  fs::remove_all(at);
  fs::create_directories(at.parent_path());
  ASSERT_NO_FATAL_FAILURE(Plant(at, outside_ / link.target));
  Serve(link);
  const auto before = Snapshot(outside_);

  RunEverything();

  EXPECT_EQ(Snapshot(outside_), before) << link.what;
  EXPECT_EQ(updated_ && Started(), link.gameStarts) << link.what;
  if (link.gameStarts) {
    EXPECT_TRUE(messages_.shown.empty()) << link.what;
  }
  if (link.linkGoes) {
#ifdef _WIN32
    // Wine shows a link to a file as that file: what it pointed to keeps the
    // user's bytes.
    EXPECT_EQ(platform::ReadWholeFile(Utf8(outside_ / link.target)), kUserBytes) << link.what;
#else
    // The link itself gave way to what the launcher put in its place, or went.
    EXPECT_FALSE(fs::is_symlink(at)) << link.what;
#endif
  }
}

// On Windows a checked code folder that is a link is never removed (Wine
// would remove what it points to), so the structure check ends the launcher
// with its message there instead; and a file link that the manifest's digest
// accepts (the runtime's java, the user's bytes) stays, as Wine shows it as
// that file.
INSTANTIATE_TEST_SUITE_P(
    DataFolder, PlantedLinks,
    ::testing::Values(
        // A code folder with a file of the manifest below it: nothing can be
        // written there, so the update fails.
        PlantedLink{"code folder named by the manifest", "doduv/mods/1.7.10", "docs", true, false, false},
        // A checked code folder that the manifest does not name: on Linux the
        // structure check deletes the link, never the files it points to.
        PlantedLink{"checked code folder", "doduv/mods/1.7.10", "docs", false, !kOnWindows, !kOnWindows},
        PlantedLink{"cache folder", "cache", "docs", false, false, false},
        PlantedLink{"runtime folder", "runtime", "docs", false, false, false},
        PlantedLink{"client folder", "doduv", "docs", false, false, false},
        // Files: the fetched file replaces the link; the runtime's program is
        // made executable, not the user's file.
        PlantedLink{"the runtime's java", "runtime/bin/java", "notes", false, true, !kOnWindows},
        PlantedLink{"a client file", "doduv/bin/minecraft.jar", "user.jar", false, true, true},
        PlantedLink{"the options file", "doduv/options.txt", "options.txt", false, true, true},
        PlantedLink{"a foreign file in a code folder", "doduv/mods/extra.jar", "user.jar", false, true, true}),
    [](const ::testing::TestParamInfo<PlantedLink>& param) { return "Case" + std::to_string(param.index); });

}  // namespace
}  // namespace brv::update
