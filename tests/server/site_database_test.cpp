// The service on a site's own database (PostgreSQL and MariaDB, real servers
// started here), with accounts whose hashes PHP made: logins, bans and
// balances from the site's table, sessions shared by two service instances,
// and outages answered with server errors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "codec/cp1251.h"
#include "server/phpass.h"
#include "server/service.h"
#include "server/site_accounts.h"
#include "tests/server/database_servers.h"
#include "tests/server/doc_commands.h"
#include "tests/server/launcher_side.h"
#include "tests/server/php_hash.h"
#include "tests/server/png_maker.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"

namespace brv::service {
namespace {

using test::DatabaseServer;

// One service instance over a site database, on a free loopback port, with
// a clock the test moves.
class SiteService {
 public:
  explicit SiteService(const SiteDatabaseSettings& site, LoginLimits logins = {}) : data_(dir_.path() / "data") {
    data_.Create();
    ServiceOptions options;
    options.deployment = test::DefaultDeployment();
    options.data = data_.root();
    options.listenHost = "127.0.0.1";
    options.listenPort = 0;
    options.clock = [this] { return now.load(); };
    options.siteDatabase = site;
    options.logins = logins;
    // The service's reasons for its server errors, for a failing test's output.
    options.log = [](const std::string& line) {
      if (line.rfind("internal error", 0) == 0) std::fprintf(stderr, "service: %s\n", line.c_str());
    };
    service_ = std::make_unique<Service>(std::move(options));
    base_ = "http://127.0.0.1:" + std::to_string(service_->Bind());
    thread_ = std::thread([this] { service_->Run(); });
  }
  ~SiteService() {
    service_->Stop();
    thread_.join();
  }
  const std::string& base() const { return base_; }
  const DataFolder& data() const { return data_; }
  std::atomic<std::int64_t> now{1'700'000'000};

 private:
  test::TempDir dir_;
  DataFolder data_;
  std::unique_ptr<Service> service_;
  std::thread thread_;
  std::string base_;
};

std::string Cp1251(const std::string& utf8) { return codec::Utf8ToCp1251(utf8); }

struct Engine {
  std::unique_ptr<DatabaseServer> (*start)();
  const char* boolean;        // the column type of the ban flag
  const char* caseBlindQuery;  // query mode: names compared without case
};

const Engine kPostgreSql{test::StartPostgreSql, "BOOLEAN",
                         "SELECT username, pass, banned_until IS NOT NULL, coins FROM users WHERE lower(username) = lower($1)"};
const Engine kMariaDb{test::StartMariaDb, "TINYINT",
                      "SELECT username, pass, banned_until IS NOT NULL, coins FROM users WHERE username = ?"};

// The site's accounts, with hashes PHP made (once for the program).
struct SiteHashes {
  std::string player, argon, argonI, cheater, igrok;
};
const SiteHashes& Hashes() {
  static const SiteHashes hashes{
      test::PhpPasswordHash("secret \xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C", "PASSWORD_BCRYPT"),
      test::PhpPasswordHash("argon pass", "PASSWORD_ARGON2ID"),
      test::PhpPasswordHash("argon pass", "PASSWORD_ARGON2I"),
      test::PhpPasswordHash("cheat", "PASSWORD_BCRYPT"),
      test::PhpPasswordHash("\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C", "PASSWORD_ARGON2ID"),
  };
  return hashes;
}

// One server of each engine for the whole program (ctest runs it as one
// test), started when a case first needs it, with the service's user made:
// it reads the accounts and may keep its sessions, nothing more.
std::map<const Engine*, std::unique_ptr<DatabaseServer>>& Servers() {
  static std::map<const Engine*, std::unique_ptr<DatabaseServer>> servers;
  return servers;
}

DatabaseServer& ServerOf(const Engine* engine) {
  auto& server = Servers()[engine];
  if (server) return *server;
  server = engine->start();
  if (server->Connection().engine == SiteEngine::PostgreSql) {
    server->Admin("CREATE ROLE service LOGIN PASSWORD 'service-password'; GRANT USAGE, CREATE ON SCHEMA public TO service");
  } else {
    server->Admin("CREATE USER 'service'@'localhost' IDENTIFIED BY 'service-password';"
                  " GRANT CREATE, SELECT, INSERT, DELETE ON site.brindlevale_sessions TO 'service'@'localhost'");
  }
  return *server;
}

class StopServers : public ::testing::Environment {
 public:
  void TearDown() override { Servers().clear(); }
};
[[maybe_unused]] const auto* const kStopServers = ::testing::AddGlobalTestEnvironment(new StopServers);

class SiteDatabase : public ::testing::TestWithParam<const Engine*> {
 protected:
  // Every case starts from the same accounts and no sessions.
  void SetUp() override {
    server = &ServerOf(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const bool postgres = server->Connection().engine == SiteEngine::PostgreSql;
    const std::string no = postgres ? "false" : "0", yes = postgres ? "true" : "1";
    server->Admin("DROP TABLE IF EXISTS users, brindlevale_sessions");
    server->Admin(std::string("CREATE TABLE users (id ") + (postgres ? "SERIAL" : "INT AUTO_INCREMENT") +
                  " PRIMARY KEY, username VARCHAR(64) NOT NULL UNIQUE, pass VARCHAR(255) NOT NULL, is_banned " +
                  GetParam()->boolean + " NOT NULL DEFAULT " + no +
                  ", coins DECIMAL(10,2) NOT NULL DEFAULT 0, banned_until " + (postgres ? "TIMESTAMP" : "DATETIME") +
                  " NULL)");
    server->Admin(postgres ? "GRANT SELECT ON users TO service" : "GRANT SELECT ON site.users TO 'service'@'localhost'");
    const SiteHashes& hashes = Hashes();
    server->Admin("INSERT INTO users (username, pass, is_banned, coins, banned_until) VALUES"
                  " ('player', '" + hashes.player + "', " + no + ", 150.50, NULL),"
                  " ('argon', '" + hashes.argon + "', " + no + ", 7, NULL),"
                  " ('argon_i', '" + hashes.argonI + "', " + no + ", 0, NULL),"
                  " ('old_member', '$P$9IQRaTwmfeRo7ud9Fh4E2PdI0S3r.L0', " + no + ", 3, NULL),"
                  " ('cheater', '" + hashes.cheater + "', " + yes + ", 99, '2030-01-01 00:00:00'),"
                  " ('\xD0\x98\xD0\xB3\xD1\x80\xD0\xBE\xD0\xBA', '" + hashes.igrok + "', " + no + ", 42, NULL)");
  }

  // The service's settings: the table and its columns.
  SiteDatabaseSettings TableSettings() const {
    SiteDatabaseSettings settings = server->Connection();
    settings.user = "service";
    settings.password = "service-password";
    settings.accountTable = "users";
    settings.nameColumn = "username";
    settings.hashColumn = "pass";
    settings.bannedColumn = "is_banned";
    settings.balanceColumn = "coins";
    return settings;
  }
  // The same accounts through one query.
  SiteDatabaseSettings QuerySettings() const {
    SiteDatabaseSettings settings = server->Connection();
    settings.user = "service";
    settings.password = "service-password";
    settings.accountQuery = GetParam()->caseBlindQuery;
    return settings;
  }

  DatabaseServer* server = nullptr;
};

TEST_P(SiteDatabase, TheSiteAccountsLogInWithTheirOwnHashesBansAndBalances) {
  SiteService service(TableSettings());
  test::LauncherSide launcher(service.base());
  const bool caseBlind = server->Connection().engine == SiteEngine::MariaDb;  // utf8mb4_general_ci
  const struct {
    std::string name, password, reply;  // reply: "Bad", "BANNED" or the account name logged in
    std::string balance;
  } cases[] = {
      {"player", Cp1251("secret пароль"), "player", "150"},  // bcrypt $2y$; the balance's cents dropped
      {"player", Cp1251("secret парол"), "Bad", ""},
      {"player", "secret", "Bad", ""},
      {"argon", "argon pass", "argon", "7"},      // $argon2id$
      {"argon_i", "argon pass", "argon_i", "0"},  // $argon2i$
      {"argon", "argon pas", "Bad", ""},
      {"old_member", "test12345", "old_member", "3"},  // phpass $P$
      {"old_member", "test1234", "Bad", ""},
      {"cheater", "cheat", "BANNED", ""},
      {"cheater", "cheated", "Bad", ""},
      {Cp1251("Игрок"), Cp1251("пароль"), Cp1251("Игрок"), "42"},
      {"nobody", "secret", "Bad", ""},
      {"player' OR '1'='1", "x", "Bad", ""},
      // The site's own matching of names: MariaDB's collation ignores case, PostgreSQL's text does not.
      {"PLAYER", Cp1251("secret пароль"), caseBlind ? "player" : "Bad", caseBlind ? "150" : ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(server->name() + ": " + codec::Cp1251ToUtf8(c.name) + " / " + codec::Cp1251ToUtf8(c.password));
    const test::HttpReply reply = launcher.Login(c.name, c.password);
    ASSERT_EQ(reply.status, 200) << reply.body;
    if (c.reply == "Bad" || c.reply == "BANNED") {
      EXPECT_EQ(reply.body, c.reply);
      continue;
    }
    EXPECT_EQ(launcher.ReadLoginReply(reply.body).second, c.reply);
    const test::HttpReply balance = launcher.Balance(c.reply);
    EXPECT_EQ(balance.status, 200);
    EXPECT_EQ(balance.body, c.balance);
  }
  // A name the launcher sends in another case acts under the site's spelling.
  if (caseBlind) {
    EXPECT_EQ(launcher.Upload("PLAYER", "skin", test::MakePng({64, 32})).status, 200);
    EXPECT_TRUE(std::filesystem::exists(service.data().Skins() / "player.png"));
  }
  EXPECT_EQ(launcher.Balance("cheater").status, 403);
}

TEST_P(SiteDatabase, TwoInstancesShareSessionsAndOldOnesArePruned) {
  SiteService first(TableSettings());
  SiteService second(QuerySettings());  // the same accounts through a query
  test::LauncherSide toFirst(first.base()), toSecond(second.base());
  const test::HttpReply login = toFirst.Login("argon", "argon pass");
  ASSERT_EQ(login.status, 200);
  const std::string sessionId = toFirst.ReadLoginReply(login.body).first;

  // The login through the first instance lets the second answer the balance and take an upload.
  EXPECT_EQ(toSecond.Balance("argon").body, "7");
  EXPECT_EQ(toSecond.Upload("argon", "skin", test::MakePng({64, 32})).status, 200);
  EXPECT_EQ(toSecond.Balance("player").status, 403);
  SiteAccounts observer(TableSettings());
  const auto session = observer.FindSession(sessionId);
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->account, "argon");
  EXPECT_EQ(session->machine.adapterAddress, test::kTestAdapter);
  EXPECT_EQ(session->time, first.now.load());

  // The query's own rules: names without case, the ban from another column.
  EXPECT_EQ(toSecond.ReadLoginReply(toSecond.Login("ARGON", "argon pass").body).second, "argon");
  EXPECT_EQ(toSecond.Login("cheater", "cheat").body, "BANNED");

  // A day later the next login prunes the old sessions.
  first.now += kSessionLifetimeSeconds + 1;
  ASSERT_EQ(toFirst.Login("player", Cp1251("secret пароль")).status, 200);
  EXPECT_FALSE(observer.FindSession(sessionId).has_value());
}

TEST_P(SiteDatabase, AnOutageGivesServerErrorsUntilTheDatabaseIsBack) {
  SiteDatabaseSettings unreachable = TableSettings();
  unreachable.socket += ".missing";
  SiteService lost(unreachable);
  test::LauncherSide toLost(lost.base());
  EXPECT_EQ(toLost.Login("player", Cp1251("secret пароль")).status, 500);
  EXPECT_EQ(toLost.Balance("player").status, 500);

  SiteService service(TableSettings());
  test::LauncherSide launcher(service.base());
  ASSERT_EQ(launcher.Login("argon", "argon pass").status, 200);
  server->Stop();
  EXPECT_EQ(launcher.Login("argon", "argon pass").status, 500);
  EXPECT_EQ(launcher.Balance("argon").status, 500);
  EXPECT_EQ(launcher.Login("argon", "wrong").status, 500);  // never a login without its account
  server->Start();
  ASSERT_FALSE(HasFatalFailure());
  const test::HttpReply after = launcher.Login("argon", "argon pass");
  EXPECT_EQ(after.status, 200);
  EXPECT_EQ(launcher.ReadLoginReply(after.body).second, "argon");
  EXPECT_EQ(launcher.Balance("argon").body, "7");
}

// Every scheme of a site, with the hashes PHP made, through the site's own
// columns: the hash, the salt apart where the scheme keeps it, the name.
TEST_P(SiteDatabase, EverySchemeLogsInThroughTheSitesColumns) {
  const bool postgres = server->Connection().engine == SiteEngine::PostgreSql;
  server->Admin(std::string("CREATE TABLE members (member_name VARCHAR(64) NOT NULL, passwd ") +
                (postgres ? "TEXT" : "VARCHAR(1024)") + " NOT NULL, password_salt VARCHAR(64) NULL)");
  server->Admin(postgres ? "GRANT SELECT ON members TO service" : "GRANT SELECT ON site.members TO 'service'@'localhost'");
  const std::string password = "secret \xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C";  // "secret пароль"
  for (const test::PhpSiteHash& made : test::PhpSiteHashes(password, "a1B2c3D4e5F6g7H8", "Sveta_I", 8)) {
    if (made.forLongPassword) continue;
    SCOPED_TRACE(made.scheme + ": " + made.hash);
    server->Admin("DELETE FROM members");
    server->Admin("INSERT INTO members VALUES ('Sveta_I', '" + made.hash + "', " +
                  (made.salt.empty() ? std::string("NULL") : "'" + made.salt + "'") + ")");
    SiteDatabaseSettings settings = TableSettings();
    settings.accountTable = "members";
    settings.nameColumn = "member_name";
    settings.hashColumn = "passwd";
    settings.bannedColumn = settings.balanceColumn = "";
    settings.passwordScheme = made.scheme;
    const PasswordScheme* scheme = PasswordSchemeNamed(made.scheme);
    if (scheme->salt != SaltPlace::InHash) settings.saltColumn = "password_salt";
    SiteService service(settings);
    test::LauncherSide launcher(service.base());
    const test::HttpReply right = launcher.Login("Sveta_I", Cp1251("secret пароль"));
    ASSERT_EQ(right.status, 200) << right.body;
    EXPECT_EQ(launcher.ReadLoginReply(right.body).second, "Sveta_I");
    EXPECT_EQ(launcher.Login("Sveta_I", Cp1251("secret парол")).body, "Bad");
    if (scheme->salt == SaltPlace::InHash) continue;
    // The same through a query, whose fifth column is the salt; a scheme
    // whose salt may be missing needs none where there is none.
    const bool fifth = scheme->salt == SaltPlace::Column || !made.salt.empty();
    settings.accountTable = settings.nameColumn = settings.hashColumn = settings.saltColumn = "";
    settings.accountQuery = std::string("SELECT member_name, passwd, NULL, NULL") + (fifth ? ", password_salt" : "") +
                            " FROM members WHERE member_name = " + (postgres ? "$1" : "?");
    SiteService byQuery(settings);
    test::LauncherSide toQuery(byQuery.base());
    EXPECT_EQ(toQuery.ReadLoginReply(toQuery.Login("Sveta_I", Cp1251("secret пароль")).body).second, "Sveta_I");
  }
  server->Admin("DROP TABLE members");
}

// The time of a login for an unknown name and one with a wrong password:
// each the median of several, from addresses of their own so that no limit
// spares a check. Equal within half the longer, plus 5 ms for the
// scheduling of a loaded machine; before, an unknown name cost an Argon2id
// hash (about 60 ms) whatever the site's scheme (3 ms for phpass).
TEST_P(SiteDatabase, AnUnknownNameCostsWhatAWrongPasswordCosts) {
  using Millis = std::chrono::duration<double, std::milli>;
  const std::string password = "member pass";
  const struct {
    const char* scheme;
    std::string php;  // makes the member's hash of $argv[1]
  } schemes[] = {
      {"phpass", ""},  // made below, at 2^15 rounds
      {"bcrypt", "echo password_hash($argv[1], PASSWORD_BCRYPT, ['cost' => 8]);"},
      {"sha512crypt", "echo crypt($argv[1], '$6$rounds=40000$abcdefgh$');"},
  };
  constexpr int kRuns = 7;
  for (const auto& s : schemes) {
    SCOPED_TRACE(s.scheme);
    const std::string hash =
        s.php.empty() ? *PhpassHash("$P$Dabcdefgh" + std::string(22, '.'), password) : test::PhpLines(s.php, {password}).at(0);
    server->Admin("UPDATE users SET pass = '" + hash + "' WHERE username = 'old_member'");
    SiteDatabaseSettings settings = TableSettings();
    settings.passwordScheme = s.scheme;
    SiteService service(settings, {.windowSeconds = 600, .attemptsPerAddress = 1000, .failuresPerAccount = 1000});
    test::LauncherSide launcher(service.base());
    const auto timed = [&](const std::string& name) {
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(launcher.Login(name, "wrong").body, "Bad");
      return Millis(std::chrono::steady_clock::now() - start).count();
    };
    timed("old_member");  // the first account found: from now on the decoy is its hash
    std::vector<double> unknown, wrong;
    for (int run = 0; run < kRuns; ++run) {
      unknown.push_back(timed("nobody" + std::to_string(run)));
      wrong.push_back(timed("old_member"));
    }
    const auto median = [](std::vector<double> ms) {
      std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
      return ms[ms.size() / 2];
    };
    const double a = median(unknown), b = median(wrong);
    std::printf("| %s: unknown name %.1f ms, wrong password %.1f ms |\n", s.scheme, a, b);
    EXPECT_LE(std::abs(a - b), std::max(a, b) / 2 + 5) << "unknown " << a << " ms, wrong " << b << " ms";
  }
}

// The guide's own examples, as written, against the real servers: its
// settings file (with the comments after values) and its rights; only the
// socket, the database password and the site's database name are this test's.
TEST_P(SiteDatabase, TheGuidesSettingsAndRightsServeAsWritten) {
  const std::string guide = BRV_SOURCE_DIR "/docs/operators.md";
  test::TempDir dir;
  const auto writePrivate = [&](const std::string& name, const std::string& text) {
    const std::string path = dir.Write(name, text);
    chmod(path.c_str(), 0600);
    return path;
  };
  const SiteDatabaseSettings connection = server->Connection();
  std::string settingsText;
  if (connection.engine == SiteEngine::MariaDb) {
    server->Admin(test::Substituted(test::DocBlock(guide, "site-grants-mariadb"), {{"'...'", "'guide-password'"}}));
    server->Admin("CREATE TABLE guide_users (username VARCHAR(64) NOT NULL, password VARCHAR(255) NOT NULL,"
                  " is_banned TINYINT NOT NULL DEFAULT 0, coins INT NOT NULL DEFAULT 0)");
    server->Admin("GRANT SELECT ON site.guide_users TO 'brindlevale'@'localhost'");
    server->Admin("INSERT INTO guide_users VALUES ('player', '" + Hashes().player + "', 0, 150)");
    writePrivate("db-password", "guide-password\n");
    settingsText = test::Substituted(test::DocBlock(guide, "site-database-settings"),
                                     {{"/run/mysqld/mysqld.sock", connection.socket}, {"account_table = users", "account_table = guide_users"}});
  } else {
    server->Admin(test::Substituted(test::DocBlock(guide, "site-grants-postgresql"), {{"'...'", "'guide-password'"}}));
    server->Admin("CREATE TABLE bans (user_id INT NOT NULL);"
                  " CREATE SCHEMA forum; CREATE TABLE forum.users (id INT, name TEXT, pass TEXT, coins INT)");
    server->Admin("INSERT INTO users (id, username, pass, coins) VALUES (99, 'Joined', '" + Hashes().player + "', 5)");
    server->Admin("INSERT INTO bans VALUES (99)");
    server->Admin(test::DocBlock(guide, "site-grants-joined"));
    settingsText = test::Substituted(test::DocBlock(guide, "site-database-query"),
                                     {{"/run/postgresql", connection.socket}, {"database = forum", "database = site"},
                                      {"u.name", "u.username"}});
  }
  const SiteDatabaseSettings settings = LoadSiteDatabaseSettings(writePrivate("site-database.conf", settingsText));
  SiteService service(settings);
  test::LauncherSide launcher(service.base());
  if (connection.engine == SiteEngine::MariaDb) {
    EXPECT_EQ(launcher.ReadLoginReply(launcher.Login("player", Cp1251("secret пароль")).body).second, "player");
    EXPECT_EQ(launcher.Balance("player").body, "150");
    server->Admin("DROP TABLE guide_users");
    return;
  }
  // The query's join finds the ban; names compare without case.
  EXPECT_EQ(launcher.Login("joined", Cp1251("secret пароль")).body, "BANNED");
  // A table in another schema, with the rights the guide gives for it.
  server->Admin("INSERT INTO forum.users VALUES (1, 'Elsewhere', '" + Hashes().player + "', 3)");
  SiteDatabaseSettings elsewhere = settings;
  elsewhere.accountQuery.clear();
  elsewhere.accountTable = "forum.users";
  elsewhere.nameColumn = "name";
  elsewhere.hashColumn = "pass";
  elsewhere.balanceColumn = "coins";
  SiteService other(elsewhere);
  test::LauncherSide toOther(other.base());
  EXPECT_EQ(toOther.ReadLoginReply(toOther.Login("Elsewhere", Cp1251("secret пароль")).body).second, "Elsewhere");
  EXPECT_EQ(toOther.Balance("Elsewhere").body, "3");
  server->Admin("DROP TABLE bans; DROP SCHEMA forum CASCADE");
}

INSTANTIATE_TEST_SUITE_P(Engines, SiteDatabase, ::testing::Values(&kPostgreSql, &kMariaDb),
                         [](const auto& engine) { return std::string(engine.param == &kPostgreSql ? "PostgreSql" : "MariaDb"); });

}  // namespace
}  // namespace brv::service
