// The operator's settings file of a site database.
#include <gtest/gtest.h>

#include "server/site_database_settings.h"
#include "tests/support/temp_dir.h"

namespace brv::service {
namespace {

// The first text names a table and its columns, the second gives a whole query instead. A settings
// text must hold exactly one of the two, which the next test checks from the other side.
TEST(SiteDatabaseSettings, ATableWithItsColumnsAndThePasswordFromItsFile) {
  test::TempDir dir;
  // The file ends in a newline that the expected password lacks, while the space inside the
  // password stays.
  dir.Write("conf/db-password", "s3cret pass\n");
  // The text mixes in a comment, a blank line and spaces around the socket's key and value, none
  // of which may reach the settings. The last argument is the folder a relative password_file
  // starts from, so db-password is found in conf/.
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
  // The text has no session_table, so this is the default name.
  EXPECT_EQ(settings.sessionTable, "brindlevale_sessions");
  EXPECT_TRUE(settings.accountQuery.empty());

  // Only the first = of a line parts key from value: the query holds two more, in banned = 1 and
  // in the comparison of names, and must come back whole.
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
  };
  // Nothing is written into this folder, which is why password_file = missing cannot be read.
  test::TempDir dir;
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    try {
      ParseSiteDatabaseSettings(c.text, dir.path());
      // Reached only when parsing did not throw; the loop then goes on with the next row. An
      // exception of another type is not caught and ends the test as failed.
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace brv::service
