// The launcher's requests behind the proxy that the player's system names
// (Linux: the environment, as libcurl reads it; Windows 7: the user's
// Internet settings), with a recording proxy on loopback standing in for the
// player's. The servers' names (".test", RFC 2606) exist only in the proxy's
// routes: a request that went around the proxy would not arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "account/service_request.h"
#include "codec/crypt.h"
#include "platform/folder_handle.h"
#include "platform/http_client.h"
#include "tests/support/fault_server.h"
#include "tests/support/proxy_settings.h"
#include "tests/support/recording_proxy.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trusted_tls_peer.h"
#include "update/download.h"

namespace brv {
namespace {

using namespace std::chrono_literals;
using test::FaultReply;
using test::FaultServer;
using test::RecordingProxy;
using Asked = std::vector<std::string>;

// Every request is answered with what reached the server: its head and body.
void EchoEveryRequest(FaultServer& server) {
  server.SetHandler([](const test::RecordedRequest& request) { return FaultReply::Body(request.raw); });
}

struct Fetched {
  platform::HttpResult result;
  std::string body;
};

Fetched Get(const std::string& url) {
  platform::HttpClient client;
  platform::HttpRequest request;
  request.url = url;
  request.inactivity = 5000ms;
  Fetched fetched;
  platform::HttpReceiver receiver;
  receiver.body = [&](std::string_view bytes) {
    fetched.body.append(bytes);
    return true;
  };
  fetched.result = client.Perform(request, receiver);
  return fetched;
}

TEST(BehindAProxy, ServiceRequestsAndDownloadsGoThroughIt) {
  FaultServer server;
  EchoEveryRequest(server);
  RecordingProxy proxy;
  proxy.Route("service.brindlevale.test", server.port());
  proxy.Route("files.brindlevale.test", server.port());
  const test::ScopedProxySettings settings({proxy.address()});

  const std::string login = codec::EncodeWithKey("http://service.brindlevale.test/login.php", "0123456789ABCDEF");
  const auto reply = account::ServiceRequest(login, {{"rawdata", "abc"}}, 2000ms);
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(reply->starts_with("POST /login.php HTTP/1.1\r\n")) << *reply;
  EXPECT_TRUE(reply->ends_with("\r\n\r\nrawdata=abc")) << *reply;

  const test::TempDir dir;
  update::DownloadClient download;
  const platform::FolderHandle folder = platform::FolderHandle::Open(dir.path().string());
  ASSERT_TRUE(download.DownloadToFile("http://files.brindlevale.test/rudida/bin/minecraft.jar", folder, "minecraft.jar",
                                      nullptr));
  const std::string file = test::ReadFileBytes(dir / "minecraft.jar");
  EXPECT_TRUE(file.starts_with("GET /rudida/bin/minecraft.jar HTTP/1.1\r\n")) << file;
  EXPECT_NE(file.find("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"), std::string::npos) << file;

  EXPECT_EQ(proxy.Asked(), (Asked{"POST http://service.brindlevale.test/login.php",
                                  "GET http://files.brindlevale.test/rudida/bin/minecraft.jar"}));
}

// This machine's own names and addresses never go through the proxy, and
// the settings' bypass list is honoured. 0.0.0.0 stands in for a host of the
// network here: to the launcher it is neither a loopback name nor a loopback
// address, yet Linux (and Wine with it) connects to it on this machine, so a
// request that goes around the proxy still arrives, and nothing leaves the
// machine.
TEST(BehindAProxy, LoopbackAndTheBypassListAreReachedDirectly) {
  FaultServer server;
  server.SetHandler([](const test::RecordedRequest&) { return FaultReply::Body("arrived"); });
  RecordingProxy proxy;
  proxy.Route("0.0.0.0", server.port());
  struct Case {
    const char* host;
    const char* bypass;
    bool proxied;
  };
  const Case cases[] = {
      {"127.0.0.1", "", false},
      {"localhost", "", false},
      {"0.0.0.0", "", true},
      {"0.0.0.0", "0.0.0.0", false},
  };
  for (const Case& c : cases) {
    const test::ScopedProxySettings settings({proxy.address(), c.bypass});
    const std::size_t before = proxy.Asked().size();
    const Fetched fetched = Get("http://" + std::string(c.host) + ":" + std::to_string(server.port()) + "/");
    EXPECT_EQ(fetched.result.outcome, platform::HttpOutcome::kComplete) << c.host << " bypass " << c.bypass;
    EXPECT_EQ(fetched.body, "arrived") << c.host << " bypass " << c.bypass;
    EXPECT_EQ(proxy.Asked().size() - before, c.proxied ? 1u : 0u) << c.host << " bypass " << c.bypass;
  }
}

// https goes through a tunnel (CONNECT), and the server's certificate must
// still name the host that the address names.
TEST(BehindAProxy, HttpsGoesThroughATunnel) {
  const test::TrustedTlsPeer peer;
  RecordingProxy proxy;
  proxy.Route(test::kTlsPeerName, peer.port());
  proxy.Route("other.brindlevale.test", peer.port());
  const test::ScopedProxySettings settings({proxy.address()});
  const Fetched fetched = Get(std::string("https://") + test::kTlsPeerName + "/page");
  EXPECT_EQ(fetched.result.outcome, platform::HttpOutcome::kComplete);
  EXPECT_EQ(fetched.body, "served by TLS\n");
  EXPECT_EQ(Get("https://other.brindlevale.test/page").result.outcome, platform::HttpOutcome::kFailed);
  EXPECT_EQ(proxy.Asked(), (Asked{std::string("CONNECT ") + test::kTlsPeerName + ":443",
                                  "CONNECT other.brindlevale.test:443"}));
}

}  // namespace
}  // namespace brv
