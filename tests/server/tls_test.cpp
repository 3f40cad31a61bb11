// brindlevale-service serving https with its own certificate: the real
// program, a throw-away authority made by the commands of docs/service.md,
// and clients that trust that authority or do not.
#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>

#include "account/service_request.h"
#include "codec/crypt.h"
#include "codec/md5.h"
#include "tests/support/scoped_env.h"
#include "tests/server/background_process.h"
#include "tests/server/doc_commands.h"
#include "tests/server/http_client.h"
#include "tests/server/launcher_side.h"
#include "tests/server/service_program.h"
#include "tests/server/test_certificates.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "update/download.h"

namespace brv::service {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The mirrored file's text, kept under a short name because downloads over curl, the launcher's
// client and the documented commands are all compared with it byte for byte.
constexpr const char* kOptionsFile = test::kMirrorOptions;

// Each test has a fresh data folder and starts its own service process, while the certificates are
// shared by the whole program. Serve needs the certificates that SetUp fetches, and the port is
// known only after Serve has given an address.
class TlsService : public test::ServiceWithPlayer {
 protected:
  void SetUp() override {
    // A failed openssl command throws here. The fatal assertion then leaves SetUp at once, and
    // GoogleTest skips the test body, so no test goes on to use a null certificates pointer.
    ASSERT_NO_THROW(certificates = &test::SharedTestCertificates());
    ServiceWithPlayer::SetUp();
  }

  // Starts `serve` over https on a free port; gives its address from what it
  // prints, or nothing (the reason is in the service's errors).
  std::optional<std::string> Serve(std::vector<std::string> extra = {}) {
    // Port 0 lets the system choose a free port, so tests that run side by side do not collide.
    // The real number is then read from the address the service prints.
    std::vector<std::string> args{BRV_SERVICE, "serve", "--data", data, "--deployment", BRV_DEPLOYMENT_FILE,
                                  "--listen", "127.0.0.1:0", "--launcher", launcherProgram,
                                  "--tls-cert", certificates->certificate, "--tls-key", certificates->key};
    args.insert(args.end(), extra.begin(), extra.end());
    // The process is stored in the fixture before its address is awaited, so that a caller left
    // without an address can still print service->Errors().
    service = std::make_unique<test::BackgroundProcess>(args, dir.path().string());
    const auto address = test::ServedAddress(*service, "https");
    if (address) port = test::PortOf(*address);
    return address;
  }

  // The authority is set for this one request, not in the environment, so the trust given here
  // does not leak into the requests that must be refused.
  test::HttpReply TrustedGet(const std::string& url) {
    test::HttpOptions options;
    options.caFile = certificates->ca;
    return test::HttpGet(url, options);
  }

  // Borrowed from SharedTestCertificates, whose object outlives the test; the fixture must not
  // delete it.
  const test::TestCertificates* certificates = nullptr;
  // Its initializer needs dir, which the base class has already constructed by then. The tests
  // expect the download to equal this text and the version reply to be its MD5.
  std::string launcherProgram = dir.Write("launcher-program", "the launcher's bytes");
  std::unique_ptr<test::BackgroundProcess> service;
  int port = 0;
};

TEST_F(TlsService, ServesTheScriptsFilesAndPagesToAClientThatTrustsTheAuthority) {
  const auto base = Serve();
  ASSERT_TRUE(base.has_value()) << service->Errors();
  test::LauncherSide launcher(*base);
  launcher.TrustCa(certificates->ca);

  EXPECT_EQ(launcher.ReadLoginReply(launcher.Login("player", "secret").body).second, "player");
  EXPECT_EQ(launcher.Login("player", "wrong").body, "Bad");
  EXPECT_EQ(launcher.Balance("player").body, "150");
  EXPECT_EQ(launcher.ReadVersionReply(launcher.Version().body), codec::Md5Hex(codec::Md5OfText("the launcher's bytes")));

  const test::HttpReply file = TrustedGet(*base + "/mirror/rudida/options.txt");
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.body, kOptionsFile);
  // The header is compared as text, against the number of bytes without the terminating null.
  EXPECT_EQ(file.contentLength, std::to_string(std::string(kOptionsFile).size()));
  EXPECT_EQ(TrustedGet(*base + "/launcher/download/brindlevale").body, "the launcher's bytes");
  EXPECT_THAT(TrustedGet(*base + "/").body, HasSubstr("<html"));
  // The same refusals and limits as over http.
  EXPECT_EQ(TrustedGet(*base + "/mirror/rudida/%2e%2e/%2e%2e/accounts.sqlite").status, 400);
  EXPECT_EQ(TrustedGet(*base + "/nothing").status, 404);
  // 330 * 1024 is 337,920 bytes, which the service refuses for its size with 413, whatever the
  // bytes would mean to the upload script.
  EXPECT_EQ(launcher.Post(launcher.deployment().uploadUrl, std::string(330 * 1024, 'a')).status, 413);
  // The certificate names localhost too.
  EXPECT_EQ(TrustedGet("https://localhost:" + std::to_string(port) + "/mirror/rudida/options.txt").body, kOptionsFile);

  // The process is ended before its errors are searched, so that the log lines of the last
  // requests are there to be found.
  EXPECT_EQ(service->Stop(SIGTERM), 0);
  EXPECT_THAT(service->Errors(), HasSubstr("127.0.0.1 POST /launcher/auth.php 200"));
  EXPECT_THAT(service->Errors(), HasSubstr("127.0.0.1 GET /mirror/rudida/options.txt 200"));
  // The password sent in the login above must not turn up in the log.
  EXPECT_THAT(service->Errors(), Not(HasSubstr("secret")));
}

TEST_F(TlsService, RefusesClientsThatDoNotTrustTheCertificateAndPlainHttp) {
  const auto base = Serve();
  ASSERT_TRUE(base.has_value()) << service->Errors();

  // The system's store, as the launcher uses it, and a foreign authority.
  for (const std::string& caFile : {std::string(), certificates->foreignCa}) {
    SCOPED_TRACE("trusting " + (caFile.empty() ? "the system's store" : caFile));
    test::HttpOptions options;
    options.caFile = caFile;
    const test::HttpReply reply = test::HttpGet(*base + "/mirror/rudida/options.txt", options);
    EXPECT_EQ(reply.transferError, CURLE_PEER_FAILED_VERIFICATION);
    // Status 0 means that no HTTP reply came: curl gave up during the handshake, before it sent a
    // request.
    EXPECT_EQ(reply.status, 0);
    EXPECT_TRUE(reply.body.empty());
  }
  // The launcher's own request code refuses it too: nothing reaches the script.
  const test::LauncherSide launcherSide(*base);
  const deployment::Deployment& deployment = launcherSide.deployment();
  // The word goes through the outgoing substitution, as the script expects it. The next test sends
  // this same request under a trusted authority and gets its answer, so the failure here comes
  // from trust and not from the request's form.
  const auto version = account::ServiceRequest(
      deployment.versionUrl, {{"rawdata", codec::SubstituteText(deployment.versionWord, deployment.outgoing)}},
      std::chrono::seconds(5));
  EXPECT_FALSE(version.has_value());

  // Plain http to the https port gets no HTTP answer at all.
  const std::string plainBase = "http://127.0.0.1:" + std::to_string(port);
  const test::HttpReply plain = test::HttpGet(plainBase + "/mirror/rudida/options.txt");
  EXPECT_EQ(plain.status, 0);
  EXPECT_NE(plain.transferError, CURLE_OK);
  EXPECT_EQ(test::RawStatus(test::RawExchange(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")), 0);

  // The refusals cost the service nothing: a trusting client is served.
  EXPECT_EQ(TrustedGet(*base + "/mirror/rudida/options.txt").body, kOptionsFile);
  EXPECT_EQ(service->Stop(SIGTERM), 0);
  EXPECT_THAT(service->Errors(), Not(HasSubstr("POST")));
  // The trailing space matters: the served "GET /mirror/rudida/options.txt" does not contain "GET
  // / ", while the raw plain request for the root would.
  EXPECT_THAT(service->Errors(), Not(HasSubstr("GET / ")));
}

TEST_F(TlsService, TheLauncherTrustsTheAuthorityThatSslCertFileNames) {
  const auto base = Serve();
  ASSERT_TRUE(base.has_value()) << service->Errors();
  const test::LauncherSide launcherSide(*base);
  const deployment::Deployment& deployment = launcherSide.deployment();
  auto requestVersion = [&] {
    return account::ServiceRequest(deployment.versionUrl,
                                   {{"rawdata", codec::SubstituteText(deployment.versionWord, deployment.outgoing)}},
                                   std::chrono::seconds(5));
  };
  const std::string fetched = dir / "options.txt";
  // The foreign authority comes first, so the file cannot be left over from a trusted download. As
  // both rounds share one process, the second passes only if the changed variable takes effect
  // after an earlier refusal.
  for (const bool trusted : {false, true}) {
    SCOPED_TRACE(trusted ? "the service's authority" : "a foreign authority");
    // Must be set before the request and before the download client is made; it lasts for one
    // round.
    const test::ScopedEnv authorities("SSL_CERT_FILE", trusted ? certificates->ca : certificates->foreignCa);
    const auto version = requestVersion();
    // Fatal on a mismatch, because the trusted round dereferences version below.
    ASSERT_EQ(version.has_value(), trusted);
    update::DownloadClient client;
    EXPECT_EQ(client.DownloadToFile(*base + "/mirror/rudida/options.txt",
                                          platform::FolderHandle::Open(platform::FolderOfPath(fetched)),
                                          platform::NameOfPath(fetched), nullptr), trusted);
    if (!trusted) continue;
    EXPECT_EQ(launcherSide.ReadVersionReply(*version), codec::Md5Hex(codec::Md5OfText("the launcher's bytes")));
    EXPECT_EQ(test::ReadFileBytes(fetched), kOptionsFile);
  }
}

TEST_F(TlsService, RefusesToStartWithoutAUsableCertificateAndKey) {
  const std::string locked = dir / "locked.key";  // the right key, behind a passphrase
  // Without this file the passphrase case would fail as an unreadable key, with another message,
  // so a failed openssl command ends the test.
  ASSERT_EQ(test::RunProcess({"openssl", "pkey", "-in", certificates->key, "-aes256", "-passout", "pass:secret", "-out",
                              locked})
                .exitCode,
            0);
  const std::string missing = dir / "missing.pem";
  struct Case {
    std::vector<std::string> tls;
    int exitCode;
    const char* says;
  };
  // Exit code 1 stands for files that cannot be used, and 2 for a command line that gives one of
  // the two options without the other. The messages tell apart a file that cannot be read, one
  // that holds the wrong kind of PEM, and a good key of another certificate.
  const Case cases[] = {
      {{"--tls-cert", certificates->certificate, "--tls-key", certificates->foreignKey}, 1, "does not belong to the certificate"},
      {{"--tls-cert", certificates->certificate, "--tls-key", missing}, 1, "cannot read the TLS key"},
      {{"--tls-cert", missing, "--tls-key", certificates->key}, 1, "cannot read the TLS certificate"},
      {{"--tls-cert", certificates->key, "--tls-key", certificates->key}, 1, "holds no usable PEM certificate"},
      {{"--tls-cert", certificates->certificate, "--tls-key", certificates->certificate}, 1, "holds no usable private key"},
      {{"--tls-cert", certificates->certificate, "--tls-key", locked}, 1, "without a passphrase"},
      {{"--tls-cert", certificates->certificate, "--tls-key", dir.path().string()}, 1, "cannot read the TLS key"},
      {{"--tls-cert", certificates->certificate}, 2, "--tls-cert and --tls-key go together"},
      {{"--tls-key", certificates->key}, 2, "--tls-cert and --tls-key go together"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"serve", "--data", data, "--listen", "127.0.0.1:0"};
    args.insert(args.end(), c.tls.begin(), c.tls.end());
    SCOPED_TRACE(c.says);
    const test::ProcessResult result = test::RunService(args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_THAT(result.err, StartsWith("brindlevale-service: "));
    EXPECT_THAT(result.err, HasSubstr(c.says));
    // The refusal comes before the service announces an address, so nobody waiting for that line
    // takes it for started.
    EXPECT_THAT(result.out, Not(HasSubstr("listening")));
  }
}

TEST_F(TlsService, TheDocumentedCommandsServeAndCheck) {
  // The certificate's commands ran in SharedTestCertificates; the serve and
  // check commands run here in the same folder, with this test's program,
  // data folder and port.
  const int freePort = test::FreeLoopbackPort();
  // The documented program, data folder and port are replaced by this test's own; the rest of the
  // command runs as written.
  const std::vector<std::pair<std::string, std::string>> ours{
      {"build/server/brindlevale-service", BRV_SERVICE}, {"demo-data", data}, {"47843", std::to_string(freePort)}};
  const auto serveCommands = test::DocCommands(BRV_SOURCE_DIR "/docs/service.md", "tls-serve");
  // The command is put after exec below, which suits a single command, so the section must hold
  // exactly one.
  ASSERT_EQ(serveCommands.size(), 1u);
  const test::TempDir logs;
  // The cd makes the documented relative tls/ paths resolve. With exec the service takes the
  // shell's place, so the SIGTERM from Stop reaches it directly and the exit code is its own.
  test::BackgroundProcess serving(
      {"sh", "-c", "cd '" + certificates->root.string() + "' && exec " + test::Substituted(serveCommands[0], ours)},
      logs.path().string());
  // The checks may start only once the port is open; otherwise they could fail on a refused
  // connection.
  ASSERT_TRUE(serving.WaitForOutput("listening on https://127.0.0.1:" + std::to_string(freePort), std::chrono::seconds(10)))
      << serving.Errors();

  test::ProcessOptions inRoot;
  inRoot.workingDir = certificates->root.string();
  for (const std::string& command : test::DocCommands(BRV_SOURCE_DIR "/docs/service.md", "tls-check")) {
    const std::string check = test::Substituted(command, {{"47843", std::to_string(freePort)}});
    const test::ProcessResult trusting = test::RunProcess({"sh", "-c", check}, inRoot);
    EXPECT_EQ(trusting.exitCode, 0) << trusting.err;
    EXPECT_EQ(trusting.out, kOptionsFile);
    // What the docs say of curl without the authority.
    const test::ProcessResult doubting =
        test::RunProcess({"sh", "-c", test::Substituted(check, {{"--cacert tls/ca.pem ", ""}})}, inRoot);
    // 60 is curl's exit code for a peer certificate it cannot verify. The command differs from the
    // passing one just by the missing --cacert option, so the authority alone decides the outcome.
    EXPECT_EQ(doubting.exitCode, 60) << doubting.err;
  }
  EXPECT_EQ(serving.Stop(SIGTERM), 0);
}

}  // namespace
}  // namespace brv::service
