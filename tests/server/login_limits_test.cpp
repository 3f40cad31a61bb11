// Login attempts per client address and per account: the limiter's windows
// and its bounded memory, then the login script answering an attempt over a
// limit as a wrong password.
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
  LoginLimiter limiter(kSmall, [&] { return now; });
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

TEST(LoginLimiter, AddressesBeyondTheTrackedOnesShareOneCount) {
  std::int64_t now = 6000;
  LoginLimiter limiter(kSmall, [&] { return now; });
  EXPECT_TRUE(limiter.Admit("a", "x"));
  EXPECT_TRUE(limiter.Admit("b", "x"));
  // "a" and "b" fill the table: every further address counts as one.
  for (const char* address : {"c", "d", "e"}) EXPECT_TRUE(limiter.Admit(address, "x")) << address;
  EXPECT_FALSE(limiter.Admit("f", "x"));
  EXPECT_TRUE(limiter.Admit("a", "x"));
}

TEST(LoginLimits, AnAttemptOverALimitIsABadLoginEvenWithTheRightPassword) {
  test::RunningService service({}, {}, [](ServiceOptions& options) {
    options.logins = kSmall;
    options.logins.tracked = 100;
  });
  service.AddAccount("player", "secret");
  service.AddAccount("other", "secret");
  test::LauncherSide launcher(service.base());
  const auto loginFrom = [&](const std::string& address, const std::string& name, const std::string& password) {
    launcher.SendFrom(address);
    const test::HttpReply reply = launcher.Login(name, password);
    EXPECT_EQ(reply.status, 200);
    return reply.body == "Bad" ? std::string("Bad") : launcher.ReadLoginReply(reply.body).second;
  };
  // Per account: two wrong passwords, then the right one from a third address.
  EXPECT_EQ(loginFrom("127.0.0.2", "player", "wrong"), "Bad");
  EXPECT_EQ(loginFrom("127.0.0.3", "player", "wrong"), "Bad");
  EXPECT_EQ(loginFrom("127.0.0.4", "player", "secret"), "Bad");
  EXPECT_EQ(loginFrom("127.0.0.4", "other", "secret"), "other");
  // Per address: three attempts from 127.0.0.4 (the refused one above is not
  // counted), then a bad login; another address still logs in.
  EXPECT_EQ(loginFrom("127.0.0.4", "other", "secret"), "other");
  EXPECT_EQ(loginFrom("127.0.0.4", "other", "secret"), "other");
  EXPECT_EQ(loginFrom("127.0.0.4", "other", "secret"), "Bad");
  EXPECT_EQ(loginFrom("127.0.0.5", "other", "secret"), "other");
  // Two windows later both are forgotten.
  service.now += 1200;
  EXPECT_EQ(loginFrom("127.0.0.4", "player", "secret"), "player");
}

}  // namespace
}  // namespace brv::service
