// brindlevale-service behind nginx terminating TLS, both started with the
// commands of docs/service.md: the scripts judge a request by the player's
// address that nginx passes, never by one a player writes into a header.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "server/account_store.h"
#include "tests/server/background_process.h"
#include "tests/server/doc_commands.h"
#include "tests/server/http_client.h"
#include "tests/server/launcher_side.h"
#include "tests/server/nginx_config.h"
#include "tests/server/service_program.h"
#include "tests/server/test_certificates.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace brv::service {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kOptionsFile = test::kMirrorOptions;

// The shell's own lookup exits with 0 only when it finds the program.
bool Installed(const char* program) {
  return test::RunProcess({"sh", "-c", std::string("command -v ") + program}).exitCode == 0;
}

using ReverseProxy = test::ServiceWithPlayer;

TEST_F(ReverseProxy, RefusesATrustedProxyThatIsNotAnAddress) {
  // A host name, an address with a port, a range, an empty text, a bracketed address and a
  // trailing space: each must stop the program with exit code 2 and a message naming the option,
  // before it serves anything.
  for (const char* address : {"localhost", "127.0.0.1:80", "127.0.0.0/8", "", "[::1]", "127.0.0.1 "}) {
    SCOPED_TRACE(address);
    const test::ProcessResult result =
        test::RunService({"serve", "--data", data, "--listen", "127.0.0.1:0", "--trusted-proxy", address});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_THAT(result.err, HasSubstr("--trusted-proxy"));
  }
}

TEST_F(ReverseProxy, NginxTerminatesTlsAndPassesThePlayersAddress) {
  if (!Installed("nginx")) FAIL() << "nginx is not installed (nginx-light)";
  const test::TestCertificates* certificates = nullptr;
  ASSERT_NO_THROW(certificates = &test::SharedTestCertificates());
  const std::string docs = BRV_SOURCE_DIR "/docs/service.md";
  const int servicePort = test::FreeLoopbackPort();
  int nginxPort = test::FreeLoopbackPort();
  while (nginxPort == servicePort) nginxPort = test::FreeLoopbackPort();
  const test::TempDir prefix;
  const std::string p = prefix.path().string();

  const auto serviceCommands = test::DocCommands(docs, "nginx-tls-service");
  ASSERT_EQ(serviceCommands.size(), 1u);
  // The command is taken from the documentation and only its program, folder and address are
  // replaced, so a documented command that no longer works fails this test.
  const std::string serveCommand =
      test::Substituted(serviceCommands[0], {{"brindlevale-service serve", std::string(BRV_SERVICE) + " serve"},
                                             {"/srv/brindlevale", data},
                                             {"127.0.0.1:8080", "127.0.0.1:" + std::to_string(servicePort)}});
  // exec puts the service in the shell's place, so the exit code checked at the end is the
  // service's own.
  test::BackgroundProcess service({"sh", "-c", "exec " + serveCommand}, p);
  ASSERT_TRUE(service.WaitForOutput("listening on http://127.0.0.1:", std::chrono::seconds(10))) << service.Errors();

  // The documented configuration, with this test's certificate, folders and ports.
  fs::create_directories(prefix.path() / "certificates");
  fs::copy_file(certificates->certificate, prefix.path() / "certificates/fullchain.pem");
  fs::copy_file(certificates->key, prefix.path() / "certificates/privkey.pem");
  for (const std::string& command : test::DocCommands(docs, "nginx-tls")) {
    // The listen value 443 gives way to a loopback address with a free port, as ports below 1024
    // normally need extra rights. The backend address must change to the port the service was
    // given above, or nginx would pass requests to the wrong place.
    const std::string configure = test::Substituted(
        command, {{"/srv/brindlevale", data},
                  {"'s|@LISTEN@|443|g'", "'s|@LISTEN@|127.0.0.1:" + std::to_string(nginxPort) + "|g'"},
                  {"/etc/letsencrypt/live/example.org/", p + "/certificates/"},
                  {"127.0.0.1:8080", "127.0.0.1:" + std::to_string(servicePort)},
                  {"server/nginx/", BRV_SOURCE_DIR "/server/nginx/"},
                  {"/etc/nginx/conf.d/", p + "/"}});
    ASSERT_EQ(test::RunProcess({"sh", "-c", configure}).exitCode, 0) << configure;
  }
  test::WriteNginxMainConfig(prefix.path(), "brindlevale-tls.conf", false);
  test::BackgroundProcess nginx({"nginx", "-p", p, "-c", p + "/nginx.conf"}, p);
  // The first login must not come before nginx accepts connections.
  ASSERT_TRUE(test::WaitForPort(nginxPort, std::chrono::seconds(10))) << nginx.Errors();
  const std::string base = "https://127.0.0.1:" + std::to_string(nginxPort);

  // A player at 127.0.0.2 logs in through nginx; the session holds its address.
  test::LauncherSide player(base);
  player.TrustCa(certificates->ca);
  player.SendFrom("127.0.0.2");
  const test::HttpReply login = player.Login("player", "secret");
  ASSERT_EQ(login.status, 200) << nginx.Errors() << service.Errors();
  const std::string sessionId = player.ReadLoginReply(login.body).first;
  // Opens the database of the running service a second time, to see which address it stored and
  // not just what it replied.
  AccountStore store(data + "/accounts.sqlite", false);
  const auto session = store.FindSession(sessionId);
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->clientAddress, "127.0.0.2");
  // 150 is the credit given in SetUp. The reply also shows that the balance request was judged by
  // the same address as the login.
  EXPECT_EQ(player.Balance("player").body, "150");

  // Another machine cannot borrow that login by writing the player's address:
  // nginx replaces the header.
  test::LauncherSide other(base);
  other.TrustCa(certificates->ca);
  other.SendFrom("127.0.0.3");
  other.SendHeaders({"X-Real-IP: 127.0.0.2", "X-Forwarded-For: 127.0.0.2"});
  EXPECT_EQ(other.Balance("player").status, 403);

  // nginx serves the static part itself and passes the pages on.
  test::HttpOptions trusting;
  trusting.caFile = certificates->ca;
  EXPECT_EQ(test::HttpGet(base + "/mirror/rudida/options.txt", trusting).body, kOptionsFile);
  EXPECT_THAT(test::HttpGet(base + "/", trusting).body, HasSubstr("<html"));
  // The database lies in the same data folder as the mirror, so a static root set too high would
  // hand it out here.
  EXPECT_EQ(test::HttpGet(base + "/accounts.sqlite", trusting).status, 404);

  // Straight to the service, the peer decides: an untrusted one's header is
  // ignored; the trusted one must name the client.
  const std::string direct = "http://127.0.0.1:" + std::to_string(servicePort);
  test::LauncherSide forger(direct);
  forger.SendFrom("127.0.0.3");
  forger.SendHeaders({"X-Real-IP: 127.0.0.2"});
  EXPECT_EQ(forger.Balance("player").status, 403);
  test::LauncherSide proxySide(direct);
  EXPECT_EQ(proxySide.Balance("player").status, 400);
  proxySide.SendHeaders({"X-Real-IP: 127.0.0.2"});
  EXPECT_EQ(proxySide.Balance("player").body, "150");

  // SIGQUIT lets nginx finish open requests before it exits. The service stops after it, and its
  // log is examined only once it has ended.
  nginx.Stop(SIGQUIT);
  EXPECT_EQ(service.Stop(SIGTERM), 0);
  // A request through the proxy is logged with both addresses, client first; a direct one has the
  // method right after its address. The second line can thus only come from the forger, not from
  // the refused request through nginx.
  EXPECT_THAT(service.Errors(), HasSubstr("127.0.0.2 via 127.0.0.1 POST /launcher/auth.php 200"));
  EXPECT_THAT(service.Errors(), HasSubstr("127.0.0.3 POST /launcher/balance.php 403"));
  // The options file was fetched above, so its absence from the service's log proves that nginx
  // served it alone.
  EXPECT_THAT(service.Errors(), Not(HasSubstr("/mirror/")));
}

}  // namespace
}  // namespace brv::service
