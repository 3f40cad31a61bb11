// ServiceRequest against a real server on the loopback address.
#include "account/service_request.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <set>
#include <thread>

#include "codec/crypt.h"
#include "tests/support/fault_server.h"
#include "tests/support/scoped_env.h"

namespace brv::account {
namespace {

using namespace std::chrono_literals;
using test::FaultReply;
using test::FaultServer;
using Clock = std::chrono::steady_clock;

// The address constant as the deployment holds it: enciphered.
std::string Address(const std::string& url) { return codec::EncodePacket(url); }

// Sends the fields to a fixed path on the server and gives the reply body, or nullopt when the
// request fails. The defaults suit tests that look only at the reply.
std::optional<std::string> Post(const FaultServer& server, std::chrono::milliseconds timeout = 2000ms,
                                const std::vector<FormField>& fields = {{"name", "value"}}) {
  return ServiceRequest(Address(server.base() + "/launcher/script.php"), fields, timeout);
}

std::chrono::milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

TEST(FormEncoding, EscapesExactlyTheLaunchersCharacterSet) {
  // The values with a zero byte need an explicit length, since a plain literal would end at that
  // byte.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"abcXYZ019", "abcXYZ019"},
      {"a b", "a%20b"},
      {"+:/?@!$'()~-_.,;\"^`{}|\\", "+:/?@!$'()~-_.,;\"^`{}|\\"},
      {"#%&*<=>[]", "%23%25%26%2A%3C%3D%3E%5B%5D"},
      {"Tom&x=1", "Tom%26x%3D1"},
      {std::string("\0\x01\x1F\x20", 4), "%00%01%1F%20"},
      {"\x7F\x80", "\x7F\x80"},  // 127 and 128 pass unchanged
      {"\x81\xC0\xFF", "%81%C0%FF"},
  };
  for (const auto& [value, wire] : cases) EXPECT_EQ(EncodeFormValue(value), wire) << wire;
}

TEST(ServiceRequest, PostsTheFieldsInOrderByteForByte) {
  FaultServer server;
  server.Script(FaultReply::Body("ok"));
  std::string every;
  // One field carries all 256 byte values, so that a byte lost, changed or cut off at zero shows
  // in the comparison.
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  std::string expected = "rawdata=";
  for (int c = 0; c < 256; ++c) {
    // The expected text is worked out here from the rule itself, not with EncodeFormValue. Bytes
    // up to 32 and from 129 are escaped, and so are nine punctuation characters: 32 gives %20, 129
    // gives %81, while 65 stays A.
    const bool escaped = c <= 32 || c >= 129 || std::string_view("#%&*<=>[]").find(static_cast<char>(c)) !=
                                                    std::string_view::npos;
    // Room for the percent sign, two hex digits and the closing zero.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    expected += escaped ? std::string(hex) : std::string(1, static_cast<char>(c));
  }
  // Only values are escaped: the space in the field name "a b" goes out as it is, while & and = in
  // its value become %26 and %3D. An empty value still keeps its name and equals sign.
  expected += "&empty=&a b=x%26y%3Dz+w:v";

  ASSERT_EQ(Post(server, 2000ms, {{"rawdata", every}, {"empty", ""}, {"a b", "x&y=z+w:v"}}), "ok");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/launcher/script.php");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(expected.size()));
  EXPECT_EQ(requests[0].body, expected);
  // The head and the expected body make up the whole request, so no stray byte follows the body.
  EXPECT_EQ(requests[0].raw, requests[0].head + expected);
  EXPECT_EQ(requests[0].Header("Cookie"), "");
  EXPECT_EQ(requests[0].Header("Authorization"), "");
}

TEST(ServiceRequest, TakesTheReplyByteForByte) {
  FaultServer server;
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  // The body holds zero bytes and line breaks twice over, so a reply handled as a C string or as
  // text would come back different.
  server.Script(FaultReply::Body(every + every));
  EXPECT_EQ(Post(server), every + every);
  server.Script(FaultReply::Chunked("chunked reply", 4));
  EXPECT_EQ(Post(server), "chunked reply");
}

TEST(ServiceRequest, SucceedsOnlyWithAWhole2xxReply) {
  struct Case {
    const char* what;
    FaultReply reply;
    std::optional<std::string> result;
  };
  // The table walks the edges: 200, 201 and 299 succeed, 302, 304 and 404 do not. A body of
  // exactly kMaxReplyBytes is accepted and one byte more fails the whole request instead of being
  // cut. An empty 200 is a success with an empty string, which differs from nullopt.
  const Case cases[] = {
      {"200", FaultReply::Body("150"), "150"},
      {"200 empty", FaultReply::Body(""), ""},
      {"201", FaultReply::Status(201, "made"), "made"},
      {"299", FaultReply::Status(299, "odd"), "odd"},
      {"302 not followed", FaultReply::Redirect("/launcher/other.php"), std::nullopt},
      {"301 not followed", FaultReply::Redirect("http://127.0.0.1:1/", 301), std::nullopt},
      {"304", FaultReply::Status(304), std::nullopt},
      {"404", FaultReply::Status(404, "Bad"), std::nullopt},
      {"500", FaultReply::Status(500, "oops"), std::nullopt},
      {"closed without answer", FaultReply::Close(), std::nullopt},
      {"closed mid-body", FaultReply::CloseMidBody("0123456789", 4), std::nullopt},
      {"the largest reply", FaultReply::Body(std::string(kMaxReplyBytes, 'x')), std::string(kMaxReplyBytes, 'x')},
      {"a byte too large", FaultReply::Body(std::string(kMaxReplyBytes + 1, 'x')), std::nullopt},
      {"too large, chunked", FaultReply::Chunked(std::string(3 * kMaxReplyBytes, 'x'), 65536), std::nullopt},
  };
  for (const auto& c : cases) {
    // A fresh server for each case keeps the request count and the scripted reply apart from the
    // other cases.
    FaultServer server;
    server.Script(c.reply);
    // Stands ready for a second request to this server: a redirect followed or a failed request
    // sent again would raise the count above 1.
    server.SetHandler([](const test::RecordedRequest&) { return FaultReply::Body("followed"); });
    EXPECT_EQ(Post(server), c.result) << c.what;
    EXPECT_EQ(server.RequestCount(), 1u) << c.what << ": nothing is followed or retried";
  }
}

// A port that is bound but not listening: every connection is refused.
class RefusingPort {
 public:
#ifdef _WIN32
  // Members are initialised in the order of their declaration, not of this list. winsock_ and
  // started_ are declared before fd_, so Winsock is started before the socket is made; moving them
  // would break that.
  RefusingPort() : started_(WSAStartup(MAKEWORD(2, 2), &winsock_) == 0), fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    Bind();
  }
  ~RefusingPort() {
    // The socket has to be closed while Winsock is still up, and the cleanup must match a startup
    // that succeeded.
    closesocket(fd_);
    if (started_) WSACleanup();
  }
#else
  RefusingPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) { Bind(); }
  ~RefusingPort() { close(fd_); }
#endif
  int port() const { return port_; }

 private:
  // Binds to port 0, which lets the system pick a free port, then reads the chosen number back.
  // listen is never called, so connections are refused, and the port stays taken for as long as
  // the object lives.
  void Bind() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
#ifdef _WIN32
    int length = sizeof address;
#else
    socklen_t length = sizeof address;
#endif
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
#ifdef _WIN32
  WSADATA winsock_{};
  bool started_;
  SOCKET fd_;
#else
  int fd_;
#endif
  int port_ = 0;
};

TEST(ServiceRequest, FailsWithoutAServerOrOutsideHttp) {
  RefusingPort refusing;
  FaultServer server;
  const std::string port = std::to_string(server.port());
  // The ftp address names the port of a live server, so a failure there comes from the scheme and
  // not from a missing listener. The last entry deciphers well but is no URL.
  const std::string addresses[] = {
      "http://127.0.0.1:" + std::to_string(refusing.port()) + "/x",
      "ftp://127.0.0.1:" + port + "/",
      "file:///etc/hostname",
      "not an address",
  };
  for (const auto& address : addresses) {
    const auto start = Clock::now();
    EXPECT_EQ(ServiceRequest(Address(address), {}, 2000ms), std::nullopt) << address;
    // Half the time-out: these requests have to fail by themselves, not by waiting the limit out.
    EXPECT_LT(Since(start), 1000ms) << address;
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

// Whatever proxy the environment names, this machine's own service is
// reached directly (behind_a_proxy_test.cpp has the other addresses).
TEST(ServiceRequest, ALoopbackServiceIsReachedDirectlyWhateverTheEnvironmentSays) {
  FaultServer service, proxy;
  service.Script(FaultReply::Body("direct"));
  proxy.SetHandler([](const test::RecordedRequest&) { return FaultReply::Body("proxied"); });
  std::optional<std::string> reply;
  {
    // Both spellings of each variable are set, because programs differ in which one they read. The
    // inner block ends the settings before the results are checked.
    test::ScopedEnv http("http_proxy", proxy.base()), httpUpper("HTTP_PROXY", proxy.base());
    test::ScopedEnv all("all_proxy", proxy.base()), allUpper("ALL_PROXY", proxy.base());
    reply = Post(service);
  }
  EXPECT_EQ(reply, "direct");
  EXPECT_EQ(proxy.RequestCount(), 0u);
}

TEST(ServiceRequest, AddressThatDoesNotDecipherIsAPacketError) {
  // An address that cannot be deciphered throws, unlike one that deciphers to something unusable,
  // which gives nullopt as in the test above.
  EXPECT_THROW(ServiceRequest("{1-x}", {}, 2000ms), codec::PacketError);
}

// The read time-out is an inactivity limit: silence fails within a few hundred
// milliseconds of it, a slow but steady reply does not.
TEST(ServiceRequest, ReadTimeOutIsAnInactivityLimit) {
  struct Case {
    const char* what;
    FaultReply reply;
    std::chrono::milliseconds limit;
    bool succeeds;
    std::chrono::milliseconds atLeast;
    std::chrono::milliseconds atMost;
  };
  // The last case tells the two kinds of limit apart. Eight bytes at 150 ms each take about 1200
  // ms, three times the 400 ms limit, yet no single gap reaches it; a limit on the whole exchange
  // would fail this reply.
  const Case cases[] = {
      {"silent", FaultReply::Silent(), 300ms, false, 300ms, 650ms},
      {"stalls after 3 body bytes", FaultReply::StallAfter("0123456789", 3), 400ms, false, 400ms, 750ms},
      {"a byte every 150 ms", FaultReply::Trickle("01234567", 1, 150ms), 400ms, true, 1150ms, 2500ms},
  };
  for (const auto& c : cases) {
    FaultServer server;
    server.Script(c.reply);
    const auto start = Clock::now();
    const auto reply = Post(server, c.limit);
    const auto elapsed = Since(start);
    EXPECT_EQ(reply.has_value(), c.succeeds) << c.what;
    EXPECT_GE(elapsed, c.atLeast) << c.what;
    EXPECT_LE(elapsed, c.atMost) << c.what;
    if (reply) {
      EXPECT_EQ(*reply, "01234567");
    }
    std::printf("[ measure ] %s, limit %lld ms: %lld ms\n", c.what, static_cast<long long>(c.limit.count()),
                static_cast<long long>(elapsed.count()));
  }
}

#ifndef _WIN32
// Linux only: descriptors and close-on-exec (Windows handles are not
// inherited unless asked).
std::set<int> OpenDescriptors() {
  // The listing includes the descriptor opendir itself uses, which is closed again before the set
  // is returned.
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') fds.insert(std::atoi(entry->d_name));
  closedir(dir);
  return fds;
}

TEST(ServiceRequest, EveryDescriptorItOpensIsCloseOnExec) {
  FaultServer server;
  server.Script(FaultReply::Silent());
  const std::set<int> before = OpenDescriptors();
  // The request runs on another thread against a silent service, so its descriptors stay open
  // while this thread looks at them. Waiting for the request to arrive makes sure that the
  // connection exists by then.
  auto request = std::async(std::launch::async, [&] { return Post(server, 1000ms); });
  ASSERT_TRUE(server.WaitForRequests(1, 5000ms));
  int checked = 0;
  for (const int fd : OpenDescriptors()) {
    if (before.count(fd) != 0) continue;
    const int flags = fcntl(fd, F_GETFD);
    if (flags < 0) continue;  // closed meanwhile
    ++checked;
    char link[64], target[256] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink adds no closing zero. The zeroed buffer and the size less one provide it.
    readlink(link, target, sizeof target - 1);
    EXPECT_TRUE(flags & FD_CLOEXEC) << "descriptor " << fd << " " << target;
  }
  // Without a lower bound the test would pass when the loop found nothing to check.
  EXPECT_GE(checked, 3) << "the connection and libcurl's wake-up pair";
  EXPECT_EQ(request.get(), std::nullopt);
}
#endif

}  // namespace
}  // namespace brv::account
