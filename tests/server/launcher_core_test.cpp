// The launcher's own core operations (the account requests, the update pass,
// the game's command line and the hand-off) against the reference service
// and the demo data: the two sides of the exchange meet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "account/balance.h"
#include "account/hand_off.h"
#include "account/login.h"
#include "account/upload.h"
#include "account/version_check.h"
#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "storage/options_patch.h"
#include "storage/paths.h"
#include "storage/structure_check.h"
#include "tests/server/background_process.h"
#include "tests/server/png_maker.h"
#include "tests/server/running_service.h"
#include "tests/account/window_recorder.h"
#include "tests/support/scoped_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"
#include "tests/support/client_row.h"
#include "update/command_line.h"
#include "update/download.h"
#include "update/folders.h"
#include "update/run_update.h"

namespace brv::service {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records what the operations show, as the account tests' recorder does, and
// the update's failure; the end throws, so that the test goes on.
class Recorder : public test::WindowRecorder, public update::UpdateHost {
 public:
  [[noreturn]] void EndProgram(bool packetError) override {
    Record(packetError ? "end with packet error" : "end");
    throw ProgramEnd();
  }
  void LoadingStep() override {}
  void CheckPhaseStep(const std::string&) override {}
  void FailureStep() override { Record("failure"); }
  void LaunchStep(const clients::GameClient&) override {}
  void DoneStep() override {}
  void TransferBegin(std::int64_t) override {}
  void TransferProgress(std::int64_t, const std::string&) override {}
};

// Fixed values, so that what the service stored can be compared field by field after a login.
codec::MachineIdentity TestIdentity() {
  return {"0123456789ABCDEF0123456789ABCDEF", "WD-123456", "Disk Model", "1A2B-3C4D", "00:11:22:33:44:55"};
}

TEST(LauncherCore, AccountOperationsAgainstTheService) {
  test::RunningService service;
  service.AddAccount("player", "secret", 150);
  service.AddAccount("cheater", "secret", 0, true);
  const deployment::Deployment deployment = test::DeploymentFor(service.base());
  Recorder window;
  account::Session session;

  EXPECT_EQ(account::RequestLogin(deployment, TestIdentity(), session, "player", "wrong"), account::LoginResult::Rejected);
  EXPECT_EQ(account::RequestLogin(deployment, TestIdentity(), session, "cheater", "secret"), account::LoginResult::Banned);
  ASSERT_EQ(account::RequestLogin(deployment, TestIdentity(), session, "player", "secret"), account::LoginResult::Accepted);
  EXPECT_EQ(codec::DecodeText(session.accountName), "player");
  const auto stored = service.store().FindSession(codec::DecodeText(session.sessionId));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->machine.fingerprint, TestIdentity().fingerprint);
  EXPECT_EQ(stored->machine.volumeSerial, "1A2B-3C4D");
  EXPECT_EQ(stored->machine.adapterAddress, "00:11:22:33:44:55");

  EXPECT_EQ(account::RequestBalance(deployment, window, "player"), codec::Utf8ToCp1251("Ваш баланс: 150 руб."));

  test::TempDir files;
  const std::string skin = test::MakePng({64, 32});
  account::UploadImage(deployment, window, window, session, files.Write("skin.png", skin), account::ImageKind::Skin);
  EXPECT_EQ(test::ReadFileBytes(service.data().Skins() / "player.png"), skin);
  EXPECT_THAT(window.Calls(), ElementsAre("icons", "message Скин успешно загружен!"));

  const std::string program = files.Write("launcher", "the current launcher");
  fs::copy_file(program, service.data().LauncherProgram());
  std::string published;
  ASSERT_TRUE(account::RequestLauncherDigest(deployment, window, published));
  EXPECT_TRUE(account::LauncherIsCurrent(deployment, published, program));
  EXPECT_FALSE(account::LauncherIsCurrent(deployment, published, files.Write("old", "an older launcher")));

  // A name that a form post splits, in a store made before such names were
  // refused: its balance is its own, not that of the name before the "&".
  service.AddAccount("player&x=1", "secret", 7);
  account::Session other;
  ASSERT_EQ(account::RequestLogin(deployment, TestIdentity(), other, "player&x=1", "secret"),
            account::LoginResult::Accepted);
  EXPECT_EQ(account::RequestBalance(deployment, window, "player&x=1"), codec::Utf8ToCp1251("Ваш баланс: 7 руб."));
}

// A runtime and a client brought up to date from the demo data by the
// launcher's update pass, then the tiny game started with the launcher's
// command line and handed the session.
class LauncherCoreOnDemo : public ::testing::TestWithParam<const char*> {};

TEST_P(LauncherCoreOnDemo, UpdatesStartsTheGameAndHandsTheSessionOver) {
  if (std::string(BRV_DEMO_DATA).empty()) FAIL() << "no demo data (javac and jar are needed)";
  const std::string client = GetParam();
  const clients::GameClient& row = test::ClientRow(client);
  test::RunningService service(BRV_DEMO_DATA);
  const deployment::Deployment deployment = test::DeploymentFor(service.base());
  test::TempDir home;
  const test::ScopedHome scopedHome(home.path());
  Recorder window;

  account::Session session;
  ASSERT_EQ(account::RequestLogin(deployment, TestIdentity(), session, "player", "demo-password"),
            account::LoginResult::Accepted);

  ASSERT_TRUE(storage::CreateClientRoot(window));
  update::CreateRuntimeFolders(deployment);
  ASSERT_TRUE(storage::CreateClientFolder(window, client));
  update::CreateClientFolders(deployment, row);
  update::DownloadClient download;
  update::UpdateState state;
  update::UpdateContext context{deployment, window, window, download, state};
  ASSERT_TRUE(update::RunUpdatePass(context, update::RuntimeUpdater(deployment, true)));
  ASSERT_TRUE(update::RunUpdatePass(context, update::ClientUpdater(deployment, row)));
  EXPECT_THAT(window.Calls(), ::testing::Not(::testing::Contains("failure")));
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(BRV_DEMO_DATA) / "files" / client)) {
    if (!entry.is_regular_file()) continue;
    const fs::path local = fs::path(storage::ClientRoot()) / entry.path().lexically_relative(fs::path(BRV_DEMO_DATA) / "files");
    EXPECT_EQ(test::ReadFileBytes(local), test::ReadFileBytes(entry.path())) << local;
  }

  // The game start: structure check, option files from the mirror, patch.
  storage::CheckClient(window, row);
  for (const char* name : {"options.txt", "optionsof.txt"})
    ASSERT_TRUE(download.DownloadToFile(deployment.mirrorBaseUrl + client + "/" + name,
                                        storage::OpenDataFolder(storage::ClientFolder(client)), name, nullptr));
  storage::PatchOptionsFile(row);
  const std::string options = test::ReadFileBytes(storage::ClientFolder(client) + "options.txt");
  EXPECT_THAT(options, HasSubstr(client == "rudida" ? "skin:brindlevale_combined.zip\r\n"
                                                                   : "resourcePacks:[\"brindlevale_combined.zip\"]\r\n"));

  update::GameValues values;
  values.accountNamePacket = session.accountName;
  values.sessionIdPacket = session.sessionId;
  values.maximumMemoryMb = 512;
  const std::vector<std::string> arguments =
      update::SplitArguments(update::BuildCommandLine(deployment, row, values));
  ASSERT_FALSE(arguments.empty());
  chmod(arguments[0].c_str(), 0755);  // fetched files carry no execute bit
  test::BackgroundProcess game(arguments, home.path().string());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  account::WriteHandOffFile(deployment, session);
  ASSERT_EQ(game.Wait(std::chrono::seconds(60)), 0) << game.Errors();

  const std::string sessionId = codec::DecodeText(session.sessionId);
  const std::string report = test::ReadFileBytes(storage::ClientFolder(client) + "tinygame-report.txt");
  EXPECT_THAT(report, HasSubstr("account=player\n"));
  EXPECT_THAT(report, HasSubstr("session.commandline=" + sessionId + "\n"));
  EXPECT_THAT(report, HasSubstr("session.handoff=" + sessionId + "\n"));
  EXPECT_THAT(report, HasSubstr("sessions.match=yes\n"));
  EXPECT_THAT(report, HasSubstr("memory=-Xms256m -Xmx512m\n"));
}

INSTANTIATE_TEST_SUITE_P(Clients, LauncherCoreOnDemo,
                         ::testing::Values("rudida", "doreda"));

}  // namespace
}  // namespace brv::service
