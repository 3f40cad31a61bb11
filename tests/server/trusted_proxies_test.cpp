// Which address the scripts judge a request by: the peer's, or for a trusted
// proxy the X-Real-IP it sends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/request_error.h"
#include "server/trusted_proxies.h"
#include "tests/server/launcher_side.h"
#include "tests/server/running_service.h"

namespace brv::service {
namespace {

// The values handed to ClientOf are not even parsed for an untrusted peer, so two malformed ones
// still give the peer's own address back instead of an error.
TEST(TrustedProxies, TakeTheClientFromTheHeaderOfATrustedPeerOnly) {
  // Entries match by value and not by spelling: 2001:DB8::10 has to recognise the peer
  // 2001:db8::10 in the last row.
  const TrustedProxies proxies({"127.0.0.2", "::1", "2001:DB8::10"});
  struct Case {
    const char* peer;
    std::vector<std::string> realIp;
    const char* client;
  };
  const Case cases[] = {
      {"127.0.0.3", {"203.0.113.9"}, "127.0.0.3"},  // forged by an untrusted peer: ignored
      {"127.0.0.3", {"a", "b"}, "127.0.0.3"},       // even when malformed
      {"127.0.0.3", {}, "127.0.0.3"},
      {"127.0.0.2", {"203.0.113.9"}, "203.0.113.9"},
      {"::ffff:127.0.0.2", {"203.0.113.9"}, "203.0.113.9"},  // the IPv4-mapped form of a trusted IPv4 proxy
      {"::1", {"2001:DB8:0:0::1"}, "2001:db8::1"},           // canonical, as it is stored and compared
      {"2001:db8::10", {"198.51.100.4"}, "198.51.100.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peer);
    EXPECT_EQ(proxies.ClientOf(c.peer, c.realIp), c.client);
  }
  // A default-constructed list trusts nobody, so even the address that served as proxy above is
  // judged by itself.
  EXPECT_EQ(TrustedProxies().ClientOf("127.0.0.2", {"203.0.113.9"}), "127.0.0.2");
}

TEST(TrustedProxies, RefuseATrustedPeerWithoutOneWellFormedAddress) {
  const TrustedProxies proxies({"127.0.0.2"});
  const std::vector<std::vector<std::string>> malformed = {
      {},
      {""},
      {"203.0.113.9", "203.0.113.9"},
      {"203.0.113.9, 10.0.0.1"},
      {"203.0.113.9:4000"},
      {"[2001:db8::1]"},
      {"fe80::1%eth0"},
      {"unknown"},
      {"203.0.113.9 "},
      {"203.0.113.09"},
      {"203.0.113"},
      {std::string("203.0.113.9\0", 12)},
  };
  for (const auto& realIp : malformed) {
    SCOPED_TRACE(realIp.empty() ? "(none)" : realIp.front());
    try {
      // Returning at all is the failure here. An exception of another type is not caught below and
      // fails the test as well.
      proxies.ClientOf("127.0.0.2", realIp);
      ADD_FAILURE() << "accepted";
    } catch (const RequestError& error) {
      EXPECT_EQ(error.status(), kBadRequest);
    }
  }
}

// A bad entry is refused when the list is built, with std::invalid_argument, and not later when a
// peer is compared with it.
TEST(TrustedProxies, AreAddressesOnly) {
  for (const char* text : {"localhost", "127.0.0.1:80", "127.0.0.0/8", "", "[::1]", "::1%lo"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(TrustedProxies({text}), std::invalid_argument);
  }
}

// The scripts over loopback with 127.0.0.2 as the trusted proxy.
class ProxiedScripts : public ::testing::Test {
 protected:
  // The balance of 150 is what the tests read back to tell an accepted request from a refused one.
  ProxiedScripts() : service({}, {"127.0.0.2"}) { service.AddAccount("player", "secret", 150); }

  // Each call makes a new LauncherSide, so a Balance request does not come from the object that
  // logged in. Its answer shows what the service remembers for the account and address.
  test::LauncherSide From(const std::string& peer, std::vector<std::string> headers = {}) {
    test::LauncherSide side(service.base());
    side.SendFrom(peer);
    side.SendHeaders(std::move(headers));
    return side;
  }

  // The login reply yields the session's key, and the store tells which address was recorded for
  // it. A missing session becomes a text that matches no address, so the comparison fails
  // readably.
  std::string SessionAddress(const test::HttpReply& login) {
    const auto session = service.store().FindSession(From("127.0.0.1").ReadLoginReply(login.body).first);
    return session ? session->clientAddress : "(no session)";
  }

  test::RunningService service;
};

TEST_F(ProxiedScripts, ALoginCountsForTheAddressItCameFrom) {
  // An untrusted peer writing another address is judged by its own.
  EXPECT_EQ(SessionAddress(From("127.0.0.3", {"X-Real-IP: 127.0.0.9"}).Login("player", "secret")), "127.0.0.3");
  EXPECT_EQ(From("127.0.0.3").Balance("player").body, "150");
  EXPECT_EQ(From("127.0.0.2", {"X-Real-IP: 127.0.0.9"}).Balance("player").status, 403);
  EXPECT_EQ(From("127.0.0.2", {"X-Real-IP: 127.0.0.3"}).Balance("player").body, "150");

  // Through the proxy, the header names the client.
  EXPECT_EQ(SessionAddress(From("127.0.0.2", {"X-Real-IP: 127.0.0.7"}).Login("player", "secret")), "127.0.0.7");
  EXPECT_EQ(From("127.0.0.2", {"X-Real-IP: 127.0.0.7"}).Balance("player").body, "150");
  EXPECT_EQ(From("127.0.0.7").Balance("player").body, "150");
  EXPECT_EQ(From("127.0.0.2", {"X-Real-IP: 127.0.0.8"}).Balance("player").status, 403);
  EXPECT_EQ(From("127.0.0.8", {"X-Real-IP: 127.0.0.7"}).Balance("player").status, 403);
}

TEST_F(ProxiedScripts, ATrustedPeerWithoutAClientIsRefusedOnEveryRoute) {
  // The first element is spelled out because it gives the braced list its element type; the bare
  // braces after it have none.
  for (const std::vector<std::string>& headers :
       {std::vector<std::string>{}, {"X-Real-IP: nobody"}, {"X-Real-IP: 127.0.0.7", "X-Real-IP: 127.0.0.8"}}) {
    SCOPED_TRACE(headers.empty() ? "(none)" : headers.back());
    const test::LauncherSide proxy = From("127.0.0.2", headers);
    EXPECT_EQ(proxy.Login("player", "secret").status, 400);
    EXPECT_EQ(proxy.Version().status, 400);
    test::HttpOptions options;
    options.sourceAddress = "127.0.0.2";
    options.headers = headers;
    EXPECT_EQ(test::HttpGet(service.base() + "/", options).status, 400);
  }
  // The refused logins carried the right password, so falling back to the peer's address would
  // have left a login under the proxy's own.
  EXPECT_FALSE(service.store().LoggedInSince("player", "127.0.0.2", 0));
  // The same peer and route succeed once one valid address is named, so the 400s above come from
  // the header alone.
  test::HttpOptions named;
  named.sourceAddress = "127.0.0.2";
  named.headers = {"x-real-ip: 127.0.0.7"};  // header names ignore case
  EXPECT_EQ(test::HttpGet(service.base() + "/", named).status, 200);
}

}  // namespace
}  // namespace brv::service
