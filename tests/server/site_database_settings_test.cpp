// The operator's settings file of a site database.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "server/site_database_settings.h"
#include "tests/support/temp_dir.h"

namespace brv::service {
namespace {

// A file only its owner may read, as the settings and the password file must be.
std::string WritePrivate(const test::TempDir& dir, const std::string& relative, const std::string& bytes) {
  const std::string path = dir.Write(relative, bytes);
  chmod(path.c_str(), 0600);
  return path;
}

TEST(SiteDatabaseSettings, ATableWithItsColumnsAndThePasswordFromItsFile) {
  test::TempDir dir;
  WritePrivate(dir, "conf/db-password", "s3cret pass\n");
  const auto settings = ParseSiteDatabaseSettings(
      "# the forum's accounts\n"
      "engine = mariadb\n"
      "  socket = /run/mysqld/mysqld.sock  \n"
      "\n"
      "database = forum\nuser = brindlevale\npassword_file = db-password\n"
      "account_table = forum.users\nname_column = username\nhash_column = user_password\n"
      "banned_column = is_banned\nbalance_column = coins\n",
      dir.path() / "conf");
  EXPECT_EQ(settings.engine, SiteEngine::MariaDb);
  EXPECT_EQ(settings.socket, "/run/mysqld/mysqld.sock");
  EXPECT_EQ(settings.database, "forum");
  EXPECT_EQ(settings.user, "brindlevale");
  EXPECT_EQ(settings.password, "s3cret pass");
  EXPECT_EQ(settings.accountTable, "forum.users");
  EXPECT_EQ(settings.hashColumn, "user_password");
  EXPECT_EQ(settings.balanceColumn, "coins");
  EXPECT_EQ(settings.sessionTable, "brindlevale_sessions");
  EXPECT_TRUE(settings.accountQuery.empty());

  const auto query = ParseSiteDatabaseSettings(
      "engine = postgresql\nhost = 127.0.0.1\nport = 5433\ndatabase = site\n"
      "account_query = SELECT name, hash, banned = 1, coins FROM users WHERE lower(name) = lower($1)\n",
      dir.path());
  EXPECT_EQ(query.engine, SiteEngine::PostgreSql);
  EXPECT_EQ(query.port, 5433);
  EXPECT_EQ(query.accountQuery, "SELECT name, hash, banned = 1, coins FROM users WHERE lower(name) = lower($1)");
}

TEST(SiteDatabaseSettings, MistakesAreRefusedWithTheirReason) {
  const std::string table = "database = site\naccount_table = users\nname_column = name\nhash_column = hash\n";
  const struct {
    std::string text, reason;
  } refused[] = {
      {table, "engine must be"},
      {"engine = oracle\n" + table, "engine must be"},
      {"engine = mariadb\naccount_table = users\nname_column = name\nhash_column = hash\n", "database is required"},
      {"engine = mariadb\ndatabase = site\n", "either account_query or account_table"},
      {"engine = mariadb\n" + table + "account_query = SELECT 1\n", "either account_query or account_table"},
      {"engine = mariadb\ndatabase = site\naccount_table = users\nname_column = name\n", "needs name_column and hash_column"},
      {"engine = mariadb\ndatabase = site\naccount_table = users; DROP TABLE users\nname_column = name\nhash_column = hash\n",
       "not a plain SQL name"},
      {"engine = mariadb\ndatabase = site\naccount_table = users\nname_column = `name`\nhash_column = hash\n",
       "not a plain SQL name"},
      {"engine = mariadb\ndatabase = site\naccount_table = users\nname_column = 1name\nhash_column = hash\n",
       "not a plain SQL name"},
      {"engine = mariadb\n" + table + "session_table = site.sessions\n", "not a plain SQL name"},
      {"engine = mariadb\n" + table + "port = 70000\n", "port must be"},
      {"engine = mariadb\n" + table + "pasword_file = x\n", "unknown key pasword_file"},
      {"engine = mariadb\n" + table + "user = a\nuser = b\n", "user is given twice"},
      {"engine = mariadb\n" + table + "just words\n", "line 6 is not key = value"},
      {"engine = mariadb\n" + table + "password_file = missing\n", "cannot read the password file"},
      {"engine = mariadb\n" + table + "password_scheme = md6\n", "unknown password_scheme md6"},
      {"engine = mariadb\n" + table + "password_scheme = mybb\n", "keeps its salt apart: name its salt_column"},
      {"engine = mariadb\n" + table + "salt_column = salt\n", "salt_column is only for a password_scheme"},
      {"engine = mariadb\n" + table + "password_scheme = phpass\nsalt_column = salt\n",
       "salt_column is only for a password_scheme"},
      {"engine = mariadb\n" + table + "password_scheme = vbulletin\nsalt_column = salt; x\n", "not a plain SQL name"},
      {"engine = mariadb\ndatabase = site\naccount_query = SELECT 1\npassword_scheme = mybb\nsalt_column = salt\n",
       "the salt is the query's fifth column"},
      {"account_url = http://example.org/check.php\n", "account_url must be https, or http to a loopback address"},
      {"account_url = http://127.0.0.1.example.org/check.php\n", "account_url must be https"},
      {"account_url = http://user@127.0.0.1/check.php\n", "account_url must be https"},
      {"account_url = ftp://127.0.0.1/check.php\n", "account_url must be https"},
      {"account_url = https://example.org/check.php\nengine = mariadb\n", "account_url takes no other key, but engine"},
  };
  test::TempDir dir;
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    try {
      ParseSiteDatabaseSettings(c.text, dir.path());
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
}

// The comments as the operators' guide writes them: after a value, behind a
// blank or a tab; a "#" inside a value stays.
TEST(SiteDatabaseSettings, CommentsStartALineOrFollowABlank) {
  test::TempDir dir;
  const auto commented = ParseSiteDatabaseSettings(
      "engine = mariadb                 # or postgresql\n"
      "socket = /run/mysqld/mysqld.sock # or host = db.example.org and port = 3306\n"
      "database = site#1\n"
      "   # an indented comment\n"
      "account_table = users\n"
      "name_column = username\t# the login name\n"
      "hash_column = password\n"
      "password_scheme = vbulletin\n"
      "salt_column = salt   # vBulletin keeps it apart\n",
      dir.path());
  const auto plain = ParseSiteDatabaseSettings(
      "engine = mariadb\nsocket = /run/mysqld/mysqld.sock\ndatabase = site#1\naccount_table = users\n"
      "name_column = username\nhash_column = password\npassword_scheme = vbulletin\nsalt_column = salt\n",
      dir.path());
  EXPECT_TRUE(commented == plain);
  EXPECT_EQ(commented.database, "site#1");
  EXPECT_EQ(commented.saltColumn, "salt");
}

TEST(SiteDatabaseSettings, TheSitesOwnCheckOverHttps) {
  test::TempDir dir;
  for (const char* url : {"https://forum.example.org/brindlevale-check.php", "http://127.0.0.1:8080/check.php",
                          "http://[::1]/check.php", "http://localhost/check.php"}) {
    SCOPED_TRACE(url);
    const auto settings = ParseSiteDatabaseSettings(std::string("account_url = ") + url + "  # the site's script\n", dir.path());
    EXPECT_EQ(settings.accountUrl, url);
  }
}

// Both files open the site's accounts to whoever reads them: as ssh does for
// its keys, the service refuses them while group or others may read or write.
TEST(SiteDatabaseSettings, FilesOthersMayReadAreRefused) {
  test::TempDir dir;
  const std::string text = "engine = mariadb\ndatabase = site\nuser = brindlevale\npassword_file = db-password\n"
                           "account_table = users\nname_column = name\nhash_column = hash\n";
  const std::string settingsFile = WritePrivate(dir, "site.conf", text);
  const std::string passwordFile = WritePrivate(dir, "db-password", "secret\n");
  EXPECT_EQ(LoadSiteDatabaseSettings(settingsFile).password, "secret");
  const struct {
    std::string file;
    mode_t mode;
    std::string reason;
  } refused[] = {
      {settingsFile, 0644, "may be read by others (mode 0644): make it the service's alone, chmod 600 " + settingsFile},
      {settingsFile, 0640, "(mode 0640)"},
      {settingsFile, 0602, "(mode 0602)"},
      {passwordFile, 0644, "the password file " + passwordFile + " may be read by others (mode 0644)"},
      {passwordFile, 0660, "(mode 0660)"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.file + " " + std::to_string(c.mode));
    chmod(c.file.c_str(), c.mode);
    try {
      LoadSiteDatabaseSettings(settingsFile);
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
    chmod(c.file.c_str(), 0600);
  }
}

}  // namespace
}  // namespace brv::service
