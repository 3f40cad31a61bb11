// The service's connection limits, with short limits so that the cases run
// in a moment: a client that is slow or silent in any part of an exchange
// loses its connection, and a client within the limits is served.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "server/service.h"
#include "tests/server/http_client.h"
#include "tests/server/raw_http.h"
#include "tests/server/running_service.h"
#include "tests/server/test_certificates.h"

namespace brv::service {
namespace {

using namespace std::chrono_literals;
using test::RawConnection;

constexpr auto kLimit = 600ms;
// Generous: the limit, the service's 100 ms look at its stop flag, and a
// loaded machine.
constexpr auto kClosedWithin = 5s;

// The short limits, over https when tls is given.
void ShortLimits(ServiceOptions& options, std::optional<TlsFiles> tls = {}) {
  options.connections.head = kLimit;
  options.connections.body = kLimit;
  options.connections.idle = kLimit;
  options.connections.headBytes = 4096;
  options.tls = std::move(tls);
}

class SlowClients : public ::testing::Test {
 protected:
  SlowClients() : service({}, {}, [](ServiceOptions& options) { ShortLimits(options); }) {
    service.data().Create();
    std::filesystem::create_directories(service.data().Mirror() / "rudida");
    std::ofstream(service.data().Mirror() / "rudida" / "options.txt") << "lang:ru_RU\n";
  }

  test::RunningService service;
  const std::string file = test::GetRequest("/mirror/rudida/options.txt");
};

// Sends the pieces one after another, each after pause, as long as the
// connection takes them.
void Drip(RawConnection& connection, const std::vector<std::string>& pieces, std::chrono::milliseconds pause) {
  for (const std::string& piece : pieces) {
    if (!connection.Send(piece)) return;
    std::this_thread::sleep_for(pause);
  }
}

TEST_F(SlowClients, EachPartOfAnExchangeHasItsLimit) {
  const std::string slowHead[] = {"GET /mirror/rudida/options.txt HTTP/1.1\r\n", "Host: x\r\n", "X-A: 1\r\n",
                                  "X-B: 2\r\n", "X-C: 3\r\n", "X-D: 4\r\n"};
  const std::string slowBody = "POST /launcher/auth.php HTTP/1.1\r\nHost: x\r\n"
                               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100\r\n\r\nraw";
  struct Case {
    const char* what;
    std::function<void(RawConnection&)> client;
    // The client's part ends before the wait for the close begins (it reads a
    // reply, which the wait would otherwise take).
    bool first = false;
  };
  const Case cases[] = {
      {"silent from the start", [](RawConnection&) {}},
      {"a head that never ends", [&](RawConnection& c) { Drip(c, {std::begin(slowHead), std::end(slowHead)}, 200ms); }},
      {"a body that never ends", [&](RawConnection& c) { Drip(c, {slowBody, "d", "a", "t", "a", "="}, 200ms); }},
      {"idle after a request", [&](RawConnection& c) { ASSERT_EQ(c.Exchange(file).status, 200); }, true},
      {"a head above its size", [](RawConnection& c) { c.Send("GET / HTTP/1.1\r\nX-Big: " + std::string(8000, 'a')); }},
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(given.what);
    RawConnection connection(service.port());
    if (given.first) given.client(connection);
    std::thread client([&] {
      if (!given.first) given.client(connection);
    });
    EXPECT_TRUE(connection.ClosedByServer(std::chrono::duration_cast<std::chrono::milliseconds>(kClosedWithin)));
    client.join();
  }
}

TEST_F(SlowClients, AKeptConnectionWithinTheLimitsIsServedAgain) {
  RawConnection connection(service.port());
  for (int i = 0; i < 3; ++i) {
    const test::RawReply reply = connection.Exchange(file);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "lang:ru_RU\n");
    std::this_thread::sleep_for(kLimit / 3);
  }
  // A head that comes in pieces, each well within the limit, is served too.
  Drip(connection, {"GET /mirror/rudida/options.txt HTTP/1.1\r\n", "Host: x\r\n"}, kLimit / 6);
  EXPECT_EQ(connection.Exchange("\r\n").status, 200);
}

// Over https the handshake belongs to the first request's head: a client that
// never finishes it loses the connection, one that does is served.
TEST(SlowTlsClients, TheHandshakeCountsAgainstTheHeadLimit) {
  const test::TestCertificates& certificates = test::SharedTestCertificates();
  test::RunningService service({}, {}, [&](ServiceOptions& options) {
    ShortLimits(options, TlsFiles{certificates.certificate, certificates.key});
  });
  // The first bytes of a TLS record that announces a ClientHello, and nothing more.
  const std::string partialHello("\x16\x03\x01\x02\x00\x01", 6);
  for (const std::string& sent : {std::string(), partialHello}) {
    SCOPED_TRACE(sent.empty() ? "silent" : "a partial hello");
    RawConnection connection(service.port());
    connection.Send(sent);
    EXPECT_TRUE(connection.ClosedByServer(std::chrono::duration_cast<std::chrono::milliseconds>(kClosedWithin)));
  }
  test::HttpOptions trusting;
  trusting.caFile = certificates.ca;
  EXPECT_EQ(test::HttpGet("https://127.0.0.1:" + std::to_string(service.port()) + "/nothing", trusting).status, 404);
}

// One worker and limits of a few seconds: connections that wait for their
// bytes hold no worker, and their deadline counts from their accept.
class OneWorker : public ::testing::Test {
 protected:
  static constexpr auto kWait = 3s;
  OneWorker()
      : service({}, {}, [](ServiceOptions& options) {
          options.connections.workers = 1;
          options.connections.head = kWait;
          options.connections.idle = kWait;
        }) {
    std::filesystem::create_directories(service.data().Mirror() / "rudida");
    std::ofstream(service.data().Mirror() / "rudida" / "options.txt") << "lang:ru_RU\n";
  }

  test::RunningService service;
  const std::string file = test::GetRequest("/mirror/rudida/options.txt");
};

TEST_F(OneWorker, ASilentAndAKeptConnectionLeaveTheWorkerFree) {
  RawConnection silent(service.port());
  RawConnection kept(service.port());
  ASSERT_EQ(kept.Exchange(file).status, 200);
  const auto start = std::chrono::steady_clock::now();
  RawConnection fresh(service.port());
  EXPECT_EQ(fresh.Exchange(file).status, 200);
  // Well below the limit that the waiting ones would hold the worker for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kWait / 2);
}

TEST_F(OneWorker, AWaitingConnectionsDeadlineCountsFromItsAccept) {
  // A head that comes slowly holds the only worker until its own deadline.
  RawConnection slow(service.port());
  ASSERT_TRUE(slow.Send("GET /mirror/rudida/options.txt HTTP/1.1\r\n"));
  std::this_thread::sleep_for(200ms);
  const auto accepted = std::chrono::steady_clock::now();
  RawConnection silent(service.port());
  EXPECT_TRUE(silent.ClosedByServer(std::chrono::duration_cast<std::chrono::milliseconds>(kWait + kWait / 2)));
  // Not first one limit after the worker came free, but one after its accept.
  EXPECT_LT(std::chrono::steady_clock::now() - accepted, kWait + kWait / 2);
}

// The connections held at once are bounded: one more is closed as soon as it
// is accepted, and a place that frees is taken again.
TEST(ConnectionBound, AConnectionBeyondTheMostOpenIsClosedAtOnce) {
  test::RunningService service({}, {}, [](ServiceOptions& options) { options.connections.open = 2; });
  auto first = std::make_unique<RawConnection>(service.port());
  RawConnection second(service.port());
  std::this_thread::sleep_for(100ms);  // both accepted
  RawConnection third(service.port());
  EXPECT_TRUE(third.ClosedByServer(1000ms));
  first.reset();
  int status = 0;
  for (int attempt = 0; attempt < 50 && status == 0; ++attempt) {
    std::this_thread::sleep_for(50ms);
    RawConnection again(service.port());
    status = again.Exchange(test::GetRequest("/no-such-file")).status;
  }
  EXPECT_EQ(status, 404);
}

}  // namespace
}  // namespace brv::service
