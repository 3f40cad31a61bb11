// The whole chain of a game start with the real programs: the launcher on its
// own display, the reference service over the demo data (alone, or behind
// nginx serving the static part), the demo runtime and the tiny game.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "server/account_store.h"
#include "server/data_folder.h"
#include "tests/e2e/launcher_on_xvfb.h"
#include "tests/server/nginx_config.h"
#include "tests/support/game_command.h"
#include "tests/support/game_report.h"

namespace brv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

// A moment of the steady clock on the clock that the system's records of
// process starts count in (the time since the machine's start).
std::chrono::nanoseconds SinceMachineStart(std::chrono::steady_clock::time_point at) {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const auto steadyNow = std::chrono::steady_clock::now();
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) - (steadyNow - at);
}

std::string Nginx() {
  const ProcessResult found = RunProcess({"sh", "-c", "command -v nginx || ls /usr/sbin/nginx"});
  std::string path = found.out.substr(0, found.out.find('\n'));
  return found.exitCode == 0 ? path : "";
}

// The parameter: whether nginx stands in front of the service.
class GameStartOnXvfb : public LauncherOnXvfb, public ::testing::WithParamInterface<bool> {
 protected:
  bool BehindNginx() const { return GetParam(); }
  fs::path Data() const { return serviceData.path() / "data"; }

  void StartPeer() override {
    if (!CopyDemoData(Data())) FAIL() << "no demo data (javac and jar are needed)";
    if (!BehindNginx()) {
      Serve(Data());
      return;
    }
    if (Nginx().empty()) FAIL() << "nginx is not installed (nginx-light)";
    const int servicePort = Serve(Data(), "127.0.0.1:0", {"--trusted-proxy", "127.0.0.1"});
    ASSERT_GT(servicePort, 0);
    StartNginx(servicePort);
  }

  // nginx on the deployment's port with the shipped https front without its
  // TLS lines: the static part from the data folder, the rest to the service.
  void StartNginx(int servicePort) {
    const std::string p = nginxPrefix.path().string();
    std::istringstream shipped(ReadFileBytes(BRV_SOURCE_DIR "/server/nginx/brindlevale-tls.conf"));
    std::string site;
    bool listens = false;
    for (std::string line; std::getline(shipped, line);) {
      const std::string code = line.substr(std::min(line.find_first_not_of(' '), line.size()));
      if (code.rfind("ssl_", 0) == 0) continue;
      if (code == "listen @LISTEN@ ssl;") {
        // reuseport: the connections that the service (cpp-httplib, which
        // marks its sockets SO_REUSEPORT only) closed on this port a moment
        // ago linger for a minute and refuse a plain bind.
        line = "    listen 127.0.0.1:" + std::to_string(kServicePort) + " reuseport;";
        listens = true;
      }
      for (const auto& [from, to] : {std::pair<std::string, std::string>{"@DATA@", Data().string()},
                                     {"@SERVICE@", "127.0.0.1:" + std::to_string(servicePort)}})
        for (std::size_t at; (at = line.find(from)) != std::string::npos;) line.replace(at, from.size(), to);
      site += line + "\n";
    }
    ASSERT_TRUE(listens) << "the shipped configuration's listen line changed";
    nginxPrefix.Write("site.conf", site);
    WriteNginxMainConfig(nginxPrefix.path(), "site.conf", true);
    nginx = std::make_unique<BackgroundProcess>(std::vector<std::string>{Nginx(), "-p", p, "-c", p + "/nginx.conf"}, p);
    ASSERT_TRUE(WaitForPort(kServicePort, 10s)) << nginx->Errors();
  }

  void TearDown() override {
    if (nginx) nginx->Stop(SIGTERM);  // the master ends its workers, which hold the port
  }

  TempDir nginxPrefix;
  std::unique_ptr<BackgroundProcess> nginx;
};

TEST_P(GameStartOnXvfb, ThePlayerChoosesMemoryAndClientStartsTheGameAndTheLauncherHandsOverAndEnds) {
  home.Write(".brindlevale/doduv/mods/foreign.jar", "not one of the client's files");
  ASSERT_NO_FATAL_FAILURE(StartLauncher());
  ASSERT_TRUE(WaitForLoginPanel());
  LogIn(kPlayer, kPassword);
  ASSERT_TRUE(WaitForMenu());

  // The options panel: the first memory entry, "512 Мегабайт", offered on every machine.
  ClickAt(kJiOptionsIcon.center());
  ASSERT_TRUE(WaitForOptionsPanel());
  ClickAt(kPMemoryPlaceHolder.center());
  ASSERT_TRUE(ChooseInDroppedList(0)) << "the dropped-down memory list";
  ClickAt(kJiApply.center());
  EXPECT_TRUE(WaitForSetting("memalloc=0", 5s)) << "applied and saved";
  ASSERT_TRUE(WaitForMenu()) << "the options panel closes";

  // The client list drops down below its face; "Doduv [1.7.10]" is saved at once.
  ClickAt(kPServerGroupPlaceHolder.center());
  const std::optional<QRect> list = ChooseInDroppedList(1);
  ASSERT_TRUE(list) << "the dropped-down client list";
  EXPECT_LE(std::abs(list->top() - (windowAt.y() + kPanelAt.y() + 290 + 28)), 3) << "below the list's closed part";
  EXPECT_TRUE(WaitForSetting("group=1", 5s));

  // Start: the loading screen, the updates, the game; the window disappears.
  ClickAt(kJiStartJVM.center());
  const auto times = ExpectTheGameStartToHideAndHandOver(60s, 15s);
  ASSERT_TRUE(times.has_value());
  EXPECT_LE(times->endedAt - times->hiddenAt, 7500ms);

  // The tiny game got the deployment's command with the chosen memory and the
  // client's folders, and the session of the command line is the hand-off's
  // and one the service issued to the player.
  const fs::path reportFile = ClientRoot() / "doduv/tinygame-report.txt";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(reportFile); }, 40s)) << "the tiny game wrote no report";
  const Report report = ReadReport(reportFile.string());
  EXPECT_EQ(Value(report, "client"), "doduv");
  EXPECT_EQ(Value(report, "account"), kPlayer);
  EXPECT_EQ(Value(report, "sessions.match"), "yes");
  EXPECT_EQ(Value(report, "memory"), "-Xms256m -Xmx512m");
  // The hand-off five seconds or more after the game's process was made: the
  // launcher starts its clock once the process is there. The system records
  // that moment in clock ticks, rounded down; the launcher's end, which the
  // test sees a moment after it, comes after its hand-off.
  const std::string made = Value(report, "process.made");
  ASSERT_FALSE(made.empty()) << "the tiny game read no start of its process";
  const std::chrono::nanoseconds madeAt(std::stoll(made) * 1'000'000'000LL / sysconf(_SC_CLK_TCK));
  EXPECT_GE(SinceMachineStart(times->endedAt) - madeAt, 5000ms);
  const std::string session = Value(report, "session.commandline");
  const GameCommandParts command =
      SplitGameCommand(ExpectedGameCommand(deployment::LauncherSystem::Linux, "doduv", ClientRoot().string(), 512, kPlayer, session));
  ASSERT_FALSE(command.mainClass.empty());
  EXPECT_EQ(Values(report, "jvm.arg"), command.jvmArguments);
  EXPECT_EQ(Value(report, "classpath"), command.classPath);
  EXPECT_EQ(Value(report, "main"), command.mainClass);
  EXPECT_EQ(Values(report, "arg"), command.arguments);
  service::AccountStore store(service::DataFolder(Data()).Database(), false);
  const auto issued = store.FindSession(session);
  ASSERT_TRUE(issued.has_value());
  EXPECT_EQ(issued->account, kPlayer);

  // The runtime and the client came from the service; the foreign file is
  // gone; the fresh option files came from the mirror, options.txt pointed at
  // the project's resource pack.
  ExpectSameFiles(Data() / "files/runtime/x64", ClientRoot() / "runtime");
  ExpectSameFiles(Data() / "files/doduv", ClientRoot() / "doduv");
  EXPECT_FALSE(fs::exists(ClientRoot() / "doduv/mods/foreign.jar"));
  EXPECT_EQ(ReadFileBytes((ClientRoot() / "doduv/options.txt").string()),
            "resourcePacks:[\"brindlevale_combined.zip\"]\r\nlang:ru_RU\r\nmusic:0.5\r\n");
  EXPECT_EQ(ReadFileBytes((ClientRoot() / "doduv/optionsof.txt").string()),
            ReadFileBytes((Data() / "mirror/doduv/optionsof.txt").string()));

  // Who served what: behind nginx the service answers the scripts alone.
  const std::string served = service->Errors();
  EXPECT_THAT(served, HasSubstr("/launcher/auth.php"));
  for (const char* path : {"/launcher/manifests/doduv.md5", "/launcher/files/doduv/bin/minecraft.jar",
                           "/mirror/doduv/options.txt"}) {
    EXPECT_EQ(served.find(path) != std::string::npos, !BehindNginx()) << path;
    if (BehindNginx()) {
      EXPECT_THAT(ReadFileBytes(nginxPrefix / "access.log"), HasSubstr(std::string("GET ") + path + " HTTP/1.1\" 200"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Peers, GameStartOnXvfb, ::testing::Values(false, true),
                         [](const auto& testCase) { return std::string(testCase.param ? "BehindNginx" : "ServiceAlone"); });

}  // namespace
}  // namespace brv::test
