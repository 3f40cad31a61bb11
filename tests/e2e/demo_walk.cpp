// The demo's walk without a player (scripts/demo, headless): the launcher on
// a display of its own (the Linux program, or brindlevale.exe under Wine)
// against the reference service over the demo's data folder, walked as a
// player would through log in, the memory and the client choice and start,
// with the fixtures of the end-to-end cases. It prints what the game received
// and fails unless the game started with the deployment's command for the
// chosen client and memory, the runtime and the client were fetched whole,
// and the session of the command line and of the hand-off is one the service
// issued to the player.
//
// Named by the environment: BRV_DEMO_DATA_FOLDER (the data folder that
// scripts/make-demo-data made, served as it is), BRV_DEMO_PASSWORD (the
// player's password there), BRV_DEMO_SHOTS (a folder for a picture of the
// screen at each step; none when unset); under Wine also the parts that
// launcher_under_wine.h names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <regex>
#include <sstream>

#include "server/account_store.h"
#include "server/data_folder.h"
#include "storage/memory_choice.h"
#include "tests/e2e/launcher_under_wine.h"
#include "tests/e2e/x_screen.h"
#include "tests/support/game_command.h"
#include "tests/support/game_report.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string FromEnvironment(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// The walk over either fixture; Launcher is LauncherOnXvfb or LauncherUnderWine.
template <class Launcher>
class DemoWalk : public Launcher {
 protected:
  static constexpr int kClientEntry = 1;  // Doduv [1.7.10]
  static constexpr const char* kClient = "doduv";

  fs::path Data() const { return FromEnvironment("BRV_DEMO_DATA_FOLDER"); }

  void StartPeer() override {
    ASSERT_TRUE(fs::is_directory(Data())) << "BRV_DEMO_DATA_FOLDER names no data folder";
    this->Serve(Data());
  }

  // A picture of the whole screen, the step's number and name its file name.
  void Shot(const std::string& name) {
    const std::string folder = FromEnvironment("BRV_DEMO_SHOTS");
    if (folder.empty()) return;
    std::ostringstream file;
    file << std::setw(2) << std::setfill('0') << ++step_ << '-' << name << ".png";
    const fs::path path = fs::path(folder) / file.str();
    fs::create_directories(folder);
    const auto screen = ScreenImage(this->display, QRect(0, 0, 1280, 1024));
    if (screen && screen->save(QString::fromStdString(path.string())))
      std::cout << "  step " << step_ << ": " << name << " (" << path.string() << ")\n";
  }

  // Log in, the memory entry, the client, start: until the launcher has
  // hidden its window for the game and ended (code 0). hideTimeout bounds
  // the updates.
  void WalkToTheGame(int memoryEntry, std::chrono::milliseconds hideTimeout) {
    ASSERT_NO_FATAL_FAILURE(this->StartLauncher());
    ASSERT_TRUE(this->WaitForLoginPanel(30s));
    Shot("start");
    this->FillEdit(kJeUser, kPlayer);
    this->FillEdit(kJePassword, FromEnvironment("BRV_DEMO_PASSWORD", kPassword));
    Shot("login");
    this->ClickAt(kJiConnect.center());
    ASSERT_TRUE(this->WaitForMenu()) << "the menu after the login";
    Shot("menu");

    this->ClickAt(kJiOptionsIcon.center());
    ASSERT_TRUE(this->WaitForOptionsPanel());
    Shot("options");
    ASSERT_TRUE(this->ChooseInList(kPMemoryPlaceHolder, memoryEntry)) << "the dropped-down memory list";
    this->ClickAt(kJiApply.center());
    ASSERT_TRUE(this->WaitForSetting("memalloc=" + std::to_string(memoryEntry), 5s)) << this->Settings();
    ASSERT_TRUE(this->WaitForMenu()) << "the options panel closes";
    Shot("memory-applied");

    ASSERT_TRUE(this->ChooseInList(kPServerGroupPlaceHolder, kClientEntry)) << "the dropped-down client list";
    ASSERT_TRUE(this->WaitForSetting("group=" + std::to_string(kClientEntry), 5s)) << this->Settings();
    Shot("client-chosen");

    this->ClickAt(kJiStartJVM.center());
    Shot("loading");
    ASSERT_TRUE(WaitUntil([this] { return this->LauncherWindows().empty(); }, hideTimeout))
        << "the game start hides the window";
    Shot("game");
    EXPECT_EQ(this->launcher->Wait(60s), std::optional<int>(0)) << "the launcher hands over and ends";
    Shot("end");
  }

  // The game's command line is the deployment's for the client, the memory
  // and the client root, with the session that the service issued to the player.
  void ExpectTheCommand(const std::vector<std::string>& received, const std::vector<std::string>& expected,
                        const std::string& session) const {
    EXPECT_EQ(received, expected);
    service::AccountStore store(service::DataFolder(Data()).Database(), false);
    const auto issued = store.FindSession(session);
    ASSERT_TRUE(issued.has_value()) << "the service issued no session " << session;
    EXPECT_EQ(issued->account, kPlayer);
  }

  // Waits (40 s at most) until the report file holds its last line (status=).
  static Report FinishedReport(const fs::path& file) {
    WaitUntil([&] { return fs::exists(file) && !Value(ReadReport(file.string()), "status").empty(); }, 40s);
    EXPECT_TRUE(fs::exists(file)) << "the game wrote no report";
    return fs::exists(file) ? ReadReport(file.string()) : Report{};
  }

 private:
  int step_ = 0;
};

using DemoWalkOnLinux = DemoWalk<LauncherOnXvfb>;

TEST_F(DemoWalkOnLinux, LogsInChoosesStartsAndTheTinyGameHasTheIssuedSession) {
  // The fourth memory entry, 2 Гигабайта.
  constexpr int kMemoryEntry = 3;
  std::cout << "Walking through the launcher:\n";
  ASSERT_NO_FATAL_FAILURE(WalkToTheGame(kMemoryEntry, 60s));

  const Report report = FinishedReport(ClientRoot() / kClient / "tinygame-report.txt");
  const std::string session = Value(report, "session.commandline");
  std::cout << "The tiny game reported:\n"
            << "  client:               " << Value(report, "client") << '\n'
            << "  account:              " << Value(report, "account") << '\n'
            << "  memory:               " << Value(report, "memory") << '\n'
            << "  session (command):    " << session << '\n'
            << "  session (hand-off):   " << Value(report, "session.handoff") << '\n'
            << "  sessions match:       " << Value(report, "sessions.match") << '\n';
  EXPECT_EQ(Value(report, "status"), "complete");
  EXPECT_EQ(Value(report, "client"), kClient);
  EXPECT_EQ(Value(report, "account"), kPlayer);
  EXPECT_EQ(Value(report, "sessions.match"), "yes") << "the hand-off holds the command line's session";
  const int memoryMb = storage::MaximumMemoryMbFor(kMemoryEntry, true).value_or(0);
  const GameCommandParts command = SplitGameCommand(ExpectedGameCommand(
      deployment::LauncherSystem::Linux, kClient, ClientRoot().string(), memoryMb, kPlayer, session));
  EXPECT_EQ(Values(report, "jvm.arg"), command.jvmArguments);
  EXPECT_EQ(Value(report, "classpath"), command.classPath);
  EXPECT_EQ(Value(report, "main"), command.mainClass);
  ExpectTheCommand(Values(report, "arg"), command.arguments, session);
  // The update: the runtime and the client as the service publishes them.
  ExpectSameFiles(Data() / "files/runtime/x64", ClientRoot() / "runtime");
  ExpectSameFiles(Data() / "files" / kClient, ClientRoot() / kClient);
}

// Under Wine, with a window manager on the display.
using DemoWalkUnderWine = DemoWalk<LauncherUnderWineWithWindowManager>;

TEST_F(DemoWalkUnderWine, LogsInChoosesStartsAndJavaGetsTheIssuedSessionAndTheRuntimeOfThisWindows) {
  // The fourth memory entry, 2 Гигабайта; 32-bit Windows offers three, the last 1 Гигабайт.
  const int memoryEntry = WindowsIs64Bit() ? 3 : 2;
  std::cout << "Walking through the launcher as " << (WindowsIs64Bit() ? 64 : 32) << "-bit Windows:\n";
  ASSERT_NO_FATAL_FAILURE(WalkToTheGame(memoryEntry, 120s));

  const Report report = FinishedReport(ClientRoot() / "java-report.txt");
  const std::vector<std::string> received = CommandOf(report);
  const auto token = std::find(received.begin(), received.end(), "--accessToken");
  const std::string session = token != received.end() && token + 1 != received.end() ? *(token + 1) : "";
  const std::string handedOver = HandedOverSession(Value(report, "handoff.hex"));
  const std::string architecture = RuntimeArchitecture(), other = WindowsIs64Bit() ? "x86" : "x64";
  std::cout << "The stand-in javaw.exe reported:\n"
            << "  program:              " << Value(report, "program") << '\n'
            << "  Java would start it:  " << (Value(report, "java.check") == "passed" ? "yes" : "no") << '\n';
  for (const std::string& fault : Values(report, "java.fault"))
    std::cout << "  Java would refuse:    " << fault << '\n';
  std::cout << "  account:              " << Value(report, "account") << '\n'
            << "  session (command):    " << session << '\n'
            << "  session (hand-off):   " << handedOver << '\n';
  EXPECT_EQ(Value(report, "status"), "complete");
  EXPECT_EQ(Value(report, "java.check"), "passed");
  EXPECT_EQ(Value(report, "account"), kPlayer);
  ASSERT_FALSE(session.empty()) << "no --accessToken on the command line";
  const int memoryMb = storage::MaximumMemoryMbFor(memoryEntry, WindowsIs64Bit()).value_or(0);
  ExpectTheCommand(received,
                   ExpectedGameCommand(deployment::LauncherSystem::Windows, kClient, ClientRootForWindows(), memoryMb,
                                       kPlayer, session),
                   session);
  EXPECT_EQ(Value(report, "handoff"), "found");
  EXPECT_EQ(handedOver, session) << "the hand-off holds the command line's session";

  // The update: the runtime of this Windows (its manifest and its folder on
  // the file server, and no other's) and the client.
  const std::string served = service->Errors();
  std::cout << "The runtime on " << (WindowsIs64Bit() ? 64 : 32) << "-bit Windows: runtime_" << architecture
            << " from runtime/" << architecture << "/\n";
  const auto servedWhole = [&](const std::string& path) {
    return std::regex_search(served, std::regex(" GET [^ ]*" + path + "[^ ]* 200\\b"));
  };
  EXPECT_TRUE(servedWhole("/runtime_" + architecture + "\\.md5"));
  EXPECT_EQ(served.find("/runtime_" + other + ".md5"), std::string::npos);
  EXPECT_TRUE(servedWhole("/runtime/" + architecture + "/"));
  EXPECT_EQ(served.find("/runtime/" + other + "/"), std::string::npos);
  ExpectSameFiles(Data() / "files/runtime" / architecture, ClientRoot() / "runtime");
  ExpectSameFiles(Data() / "files" / kClient, ClientRoot() / kClient);
}

}  // namespace
}  // namespace brv::test
