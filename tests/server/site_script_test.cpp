// The site's own check of a login over HTTP: the operators' guide's settings
// and PHP script, run as written under PHP's built-in server on loopback,
// with the site's own code a small stand-in; then a site that cannot answer,
// which is never a "Bad" login; then the answer's reader alone.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "codec/cp1251.h"
#include "server/accounts.h"
#include "server/service.h"
#include "server/site_answer.h"
#include "server/site_database_settings.h"
#include "tests/server/background_process.h"
#include "tests/server/doc_commands.h"
#include "tests/server/launcher_side.h"
#include "tests/server/png_maker.h"
#include "tests/server/running_service.h"
#include "tests/support/temp_dir.h"

namespace brv::service {
namespace {

using namespace std::chrono_literals;

const std::string kGuide = BRV_SOURCE_DIR "/docs/operators.md";

// The site's own code behind the guide's script: its accounts, names compared
// without case, bcrypt hashes checked by password_verify, an unknown name
// against a decoy (strtolower: ASCII letters only). And scripts that answer as no site should.
constexpr const char* kSiteAccounts = R"php(<?php
function site_accounts() {
  static $accounts = null;
  if ($accounts === null) {
    $hash = fn($p) => password_hash($p, PASSWORD_BCRYPT, ['cost' => 4]);
    $accounts = [
      ['name' => 'Sveta', 'hash' => $hash("пароль 1"), 'banned' => 0, 'balance' => '150'],
      ['name' => 'cheater', 'hash' => $hash('cheat'), 'banned' => 1, 'balance' => '9'],
      ['name' => 'Игрок', 'hash' => $hash('a+b&c=d%20 e'), 'banned' => 0, 'balance' => '7'],
    ];
  }
  return $accounts;
}
function find_account($name) {
  foreach (site_accounts() as $account)
    if (strtolower($account['name']) === strtolower($name)) return $account;
  return null;
}
function password_matches($account, $password) {
  return password_verify($password, $account['hash'] ?? '$2y$04$0123456789012345678901uQkZ1dT0zM7q3eUjOXh9f5kqBqU6vKa');
}
)php";

const struct {
  const char* file;
  const char* php;
} kUnfitSites[] = {
    {"garbled.php", "<?php echo 'OK';"},
    {"mistyped.php", "<?php echo json_encode(['ok' => true, 'balance' => '150']);"},
    {"failing.php", "<?php http_response_code(500); echo json_encode(['ok' => false]);"},
    {"moved.php", "<?php header('Location: /brindlevale-check.php', true, 302);"},
    // Last: PHP's server answers one request at a time.
    {"slow.php", "<?php sleep(4); echo json_encode(['ok' => true]);"},
};

// PHP's built-in server on a free loopback port over the site's folder.
class PhpSite {
 public:
  PhpSite() {
    dir_.Write("site/brindlevale-check.php", test::DocBlock(kGuide, "site-check-script"));
    dir_.Write("site/site-accounts.php", kSiteAccounts);
    for (const auto& site : kUnfitSites) dir_.Write(std::string("site/") + site.file, site.php);
    for (int attempt = 0; attempt < 5 && !server_; ++attempt) {
      port_ = test::FreeLoopbackPort();
      auto server = std::make_unique<test::BackgroundProcess>(
          std::vector<std::string>{"php", "-S", "127.0.0.1:" + std::to_string(port_), "-t", dir_ / "site"},
          dir_.path().string());
      if (test::WaitForPort(port_, 10s)) server_ = std::move(server);
    }
    EXPECT_TRUE(server_) << "php -S did not start";
  }

  std::string Url(const std::string& file) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + file; }
  void Stop() { server_.reset(); }

 private:
  test::TempDir dir_;
  int port_ = 0;
  std::unique_ptr<test::BackgroundProcess> server_;
};

// The guide's settings with the site's address at this test's server.
SiteDatabaseSettings GuideSettings(const std::string& url) {
  const std::string settings = test::Substituted(test::DocBlock(kGuide, "site-check-settings"),
                                                 {{"https://play.example.org/brindlevale-check.php", url}});
  return ParseSiteDatabaseSettings(settings, "/");
}

std::unique_ptr<test::RunningService> ServiceOf(const SiteDatabaseSettings& settings, LoginLimits logins = {}) {
  return std::make_unique<test::RunningService>(std::filesystem::path(), std::vector<std::string>{},
                                                [&](ServiceOptions& options) {
                                                  options.siteDatabase = settings;
                                                  options.logins = logins;
                                                });
}

std::string Cp1251(const std::string& utf8) { return codec::Utf8ToCp1251(utf8); }

class SiteScriptCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { site = new PhpSite; }
  static void TearDownTestSuite() {
    delete site;
    site = nullptr;
  }
  static PhpSite* site;
};
PhpSite* SiteScriptCheck::site = nullptr;

TEST_F(SiteScriptCheck, TheGuidesScriptVouchesForTheSitesAccounts) {
  const auto service = ServiceOf(GuideSettings(site->Url("brindlevale-check.php")));
  test::LauncherSide launcher(service->base());
  const struct {
    std::string name, password, reply, balance;  // reply: "Bad", "BANNED" or the account name
  } cases[] = {
      {"Sveta", Cp1251("пароль 1"), "Sveta", "150"},
      {"sveta", Cp1251("пароль 1"), "Sveta", "150"},  // the site's own matching, and its spelling
      {"Sveta", Cp1251("пароль 2"), "Bad", ""},
      {"nobody", Cp1251("пароль 1"), "Bad", ""},
      {"cheater", "cheat", "BANNED", ""},
      {"cheater", "cheat!", "Bad", ""},
      {Cp1251("Игрок"), "a+b&c=d%20 e", Cp1251("Игрок"), "7"},  // every byte of the form reaches PHP as it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(codec::Cp1251ToUtf8(c.name) + " / " + codec::Cp1251ToUtf8(c.password));
    const test::HttpReply reply = launcher.Login(c.name, c.password);
    ASSERT_EQ(reply.status, 200) << reply.body;
    if (c.balance.empty()) {
      EXPECT_EQ(reply.body, c.reply);
      continue;
    }
    EXPECT_EQ(launcher.ReadLoginReply(reply.body).second, c.reply);
    EXPECT_EQ(launcher.Balance(c.reply).body, c.balance);
  }
  // The account the site vouched for acts within the upload rule; the banned one does not.
  EXPECT_EQ(launcher.Upload("Sveta", "skin", test::MakePng({64, 32})).status, 200);
  EXPECT_TRUE(std::filesystem::exists(service->data().Skins() / "Sveta.png"));
  EXPECT_EQ(launcher.Balance("cheater").status, 403);
  EXPECT_FALSE(service->store().Find("nobody").has_value());
}

// The site's matching of names is its own: wrong passwords count under the
// name in lower case, whatever case each attempt wrote it in.
TEST_F(SiteScriptCheck, WrongPasswordsCountWhateverTheLetterCase) {
  const auto service = ServiceOf(GuideSettings(site->Url("brindlevale-check.php")),
                                 {.windowSeconds = 600, .attemptsPerAddress = 30, .failuresPerAccount = 2});
  test::LauncherSide launcher(service->base());
  EXPECT_EQ(launcher.Login("Sveta", "wrong").body, "Bad");
  EXPECT_EQ(launcher.Login("SVETA", "wrong").body, "Bad");
  EXPECT_EQ(launcher.Login("sVeTa", Cp1251("пароль 1")).status, 503);
}

// A site of its own, which this test ends.
TEST(SiteScriptOutage, ASiteThatCannotAnswerIsAnOutageNeverABadLogin) {
  PhpSite site;
  const auto service = ServiceOf(GuideSettings(site.Url("brindlevale-check.php")));
  test::LauncherSide launcher(service->base());
  ASSERT_EQ(launcher.ReadLoginReply(launcher.Login("Sveta", Cp1251("пароль 1")).body).second, "Sveta");
  for (const auto& unfit : kUnfitSites) {
    SCOPED_TRACE(unfit.file);
    const auto unfitService = ServiceOf(GuideSettings(site.Url(unfit.file)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(test::LauncherSide(unfitService->base()).Login("Sveta", Cp1251("пароль 1")).status, 500);
    // Within the launcher's 5-second wait, so that it shows the lost connection itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4500ms);
  }
  site.Stop();
  EXPECT_EQ(launcher.Login("Sveta", Cp1251("пароль 1")).status, 500);
  EXPECT_EQ(launcher.Login("Sveta", "wrong").status, 500);
}

TEST(SiteAnswer, ReadsTheSmallObjectAndRefusesAnythingElse) {
  const SiteAnswer full = ParseSiteAnswer(R"({"ok": true, "banned": true, "balance": 150, "name": "Света", "x": [1]})");
  EXPECT_TRUE(full.ok);
  EXPECT_TRUE(full.banned);
  EXPECT_EQ(full.balance, 150);
  EXPECT_EQ(full.name, "Света");
  const SiteAnswer bare = ParseSiteAnswer(R"({"ok": true})");
  EXPECT_TRUE(bare.ok);
  EXPECT_FALSE(bare.banned);
  EXPECT_EQ(bare.balance, 0);
  EXPECT_FALSE(bare.name.has_value());
  EXPECT_FALSE(ParseSiteAnswer(R"({"ok": false, "balance": "whatever"})").ok);
  const char* refused[] = {
      "", "OK", "[]", "{}", R"({"ok": 1})", R"({"ok": "true"})", R"({"ok": true, "banned": 0})",
      R"({"ok": true, "balance": -1})", R"({"ok": true, "balance": 1.5})", R"({"ok": true, "balance": "150"})",
      R"({"ok": true, "balance": 9223372036854775808})", R"({"ok": true, "name": ""})", R"({"ok": true, "name": 5})",
      R"({"ok": true} trailing)", "{\"ok\": true, \"name\": \"\xff\"}",
  };
  for (const char* body : refused) EXPECT_THROW(ParseSiteAnswer(body), StoreError) << body;
}

}  // namespace
}  // namespace brv::service
