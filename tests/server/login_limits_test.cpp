// Login attempts per client address and per account: the limiter's windows,
// its bounded memory and its IPv6 networks, then the login script refusing
// an attempt over a limit with 503, never with "Bad".
#include <gtest/gtest.h>

#include "server/login_limits.h"
#include "server/service.h"
#include "tests/server/launcher_side.h"
#include "tests/server/running_service.h"

namespace brv::service {
namespace {

constexpr LoginLimits kSmall{.windowSeconds = 600, .attemptsPerAddress = 3, .failuresPerAccount = 2, .tracked = 2};

TEST(LoginLimiter, CountsPerAddressAndPerAccountWithinTheirWindow) {
  std::int64_t now = 6000;
  LoginLimits limits = kSmall;
  limits.tracked = 100;
  LoginLimiter limiter(limits, [&] { return now; });
  // Three attempts from one address; the fourth is refused, from another address it is not.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Admit("10.0.0.1", "player")) << i;
  EXPECT_FALSE(limiter.Admit("10.0.0.1", "player"));
  EXPECT_TRUE(limiter.Admit("10.0.0.2", "player"));
  // Two wrong passwords for an account close it to every address.
  limiter.Failed("player");
  limiter.Failed("player");
  EXPECT_FALSE(limiter.Admit("10.0.0.3", "player"));
  EXPECT_TRUE(limiter.Admit("10.0.0.3", "other"));
  // The next window still counts the last one; the one after has forgotten both.
  now += 600;
  EXPECT_FALSE(limiter.Admit("10.0.0.1", "other"));
  EXPECT_FALSE(limiter.Admit("10.0.0.4", "player"));
  now += 600;
  EXPECT_TRUE(limiter.Admit("10.0.0.1", "player"));
}

// A full table forgets the address counted longest ago: a new address is
// never refused for the others' attempts, and a busy one stays counted.
TEST(LoginLimiter, AFullTableForgetsTheLeastRecentlyCountedAddress) {
  std::int64_t now = 6000;
  LoginLimiter limiter(kSmall, [&] { return now; });
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Admit("10.0.0.1", "x")) << i;
  EXPECT_FALSE(limiter.Admit("10.0.0.1", "x"));
  EXPECT_TRUE(limiter.Admit("10.0.0.2", "x"));
  // 10.0.0.1 was counted longest ago: a third address takes its place.
  for (const char* address : {"10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6"})
    EXPECT_TRUE(limiter.Admit(address, "x")) << address;
  EXPECT_TRUE(limiter.Admit("10.0.0.1", "x"));
  // The two last counted are remembered: 10.0.0.6 has one attempt, so two more.
  EXPECT_TRUE(limiter.Admit("10.0.0.6", "x"));
  EXPECT_TRUE(limiter.Admit("10.0.0.6", "x"));
  EXPECT_FALSE(limiter.Admit("10.0.0.6", "x"));
  // Failures per account name: the same rule.
  limiter.Failed("a");
  limiter.Failed("a");
  EXPECT_FALSE(limiter.Admit("10.0.1.1", "a"));
  limiter.Failed("b");
  limiter.Failed("c");
  EXPECT_TRUE(limiter.Admit("10.0.1.2", "a"));
}

TEST(LoginLimiter, AnIpv6ClientIsCountedByItsSlash64Network) {
  const struct {
    const char* address;
    const char* counted;
  } cases[] = {
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::1", "::/64"},
      {"::ffff:10.0.0.1", "10.0.0.1"},
      {"10.0.0.1", "10.0.0.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(CountedAddress(c.address), c.counted) << c.address;

  std::int64_t now = 6000;
  LoginLimiter limiter(kSmall, [&] { return now; });
  for (const char* address : {"2001:db8:1:2::1", "2001:db8:1:2::2", "2001:db8:1:2:ffff::9"})
    EXPECT_TRUE(limiter.Admit(address, "x")) << address;
  EXPECT_FALSE(limiter.Admit("2001:db8:1:2::4", "x"));
  EXPECT_TRUE(limiter.Admit("2001:db8:1:3::1", "x"));
}

// The login script as the launcher meets it: "Bad" only for a wrong
// password, 503 (the launcher's no-connection notice) over a limit.
class LoginScript : public ::testing::Test {
 protected:
  explicit LoginScript(std::size_t tracked = 100)
      : service({}, {}, [tracked](ServiceOptions& options) {
          options.logins = kSmall;
          options.logins.tracked = tracked;
        }),
        launcher(service.base()) {
    service.AddAccount("player", "secret");
    service.AddAccount("other", "secret");
  }

  // "Bad", "503" or the account name logged in.
  std::string LoginFrom(const std::string& address, const std::string& name, const std::string& password) {
    launcher.SendFrom(address);
    const test::HttpReply reply = launcher.Login(name, password);
    if (reply.status != 200) return std::to_string(reply.status);
    return reply.body == "Bad" ? std::string("Bad") : launcher.ReadLoginReply(reply.body).second;
  }

  test::RunningService service;
  test::LauncherSide launcher;
};

TEST_F(LoginScript, AnAttemptOverALimitIsRefusedWith503AndNeverBad) {
  // Per account: two wrong passwords, then the right one from a third address.
  EXPECT_EQ(LoginFrom("127.0.0.2", "player", "wrong"), "Bad");
  EXPECT_EQ(LoginFrom("127.0.0.3", "player", "wrong"), "Bad");
  EXPECT_EQ(LoginFrom("127.0.0.4", "player", "secret"), "503");
  EXPECT_EQ(LoginFrom("127.0.0.4", "player", "wrong"), "503");
  EXPECT_EQ(LoginFrom("127.0.0.4", "other", "secret"), "other");
  // Per address: three attempts from 127.0.0.4 (the refused ones above are
  // not counted), then a refusal; another address still logs in.
  EXPECT_EQ(LoginFrom("127.0.0.4", "other", "secret"), "other");
  EXPECT_EQ(LoginFrom("127.0.0.4", "other", "secret"), "other");
  EXPECT_EQ(LoginFrom("127.0.0.4", "other", "secret"), "503");
  EXPECT_EQ(LoginFrom("127.0.0.5", "other", "secret"), "other");
  // Two windows later both are forgotten.
  service.now += 1200;
  EXPECT_EQ(LoginFrom("127.0.0.4", "player", "secret"), "player");
}

class FullLoginTable : public LoginScript {
 protected:
  FullLoginTable() : LoginScript(4) {}
};

// Wrong passwords from twice as many addresses as the table holds, each for
// a name of its own: the right password from new addresses still logs in.
TEST_F(FullLoginTable, NeverMakesARightPasswordWrong) {
  for (int i = 1; i <= 8; ++i) {
    const std::string address = "127.0.5." + std::to_string(i);
    EXPECT_EQ(LoginFrom(address, "nobody" + std::to_string(i), "wrong"), "Bad") << address;
  }
  for (const char* address : {"127.0.6.1", "127.0.6.2", "127.0.6.3"})
    EXPECT_EQ(LoginFrom(address, "other", "secret"), "other") << address;
}

}  // namespace
}  // namespace brv::service
