/*
 * Runs a PostgreSQL or MariaDB server in a temporary folder of its own, behind one interface for
 * both. Each constructor gives the folder to the server's user, creates the data files, starts the
 * server and then makes the database "site" with the engine's client. Stop and Start keep to the
 * same folder, so what was written before a stop is there after the next start. The clients run as
 * the test's own user and reach the server through its socket.
 */
#include "tests/server/database_servers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "tests/support/process.h"

namespace brv::test {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(60);

// The words that run a program as nobody when the test runs as root.
std::vector<std::string> AsServerUser() {
  // Empty when the test is not root, so Joined leaves the command as it is. setpriv replaces
  // itself with the program it runs, so the pid that gets the stop signal is the server's own.
  if (geteuid() != 0) return {};
  return {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// A fresh folder the server's user owns.
void GiveToServerUser(const TempDir& dir) {
  if (geteuid() != 0) return;
  ASSERT_EQ(RunProcess({"chown", "nobody:nogroup", dir.path().string()}).exitCode, 0);
}

// ASSERT_EQ returns from the function it stands in, which a constructor does not allow; the
// constructors therefore make their checks through void functions.
void RunOrFail(const std::vector<std::string>& argv, const ProcessOptions& options = {}) {
  const ProcessResult result = RunProcess(argv, options);
  ASSERT_EQ(result.exitCode, 0) << argv.front() << " failed:\n" << result.out << result.err;
}

// Polls check until it succeeds, for at most kStartTimeout.
bool WaitUntil(const std::function<bool()>& check) {
  // The deadline is looked at between checks only: with 100 ms of sleep after each failure, 60 s
  // allow at most 600 tries, and a check under way is not cut short.
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::string PostgresBin() {
  std::string newest;
  // Paths are compared as text, so /usr/lib/postgresql/17 wins over /usr/lib/postgresql/15. A
  // version folder without bin/postgres is passed over.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql"))
    if (std::filesystem::exists(entry.path() / "bin/postgres") && entry.path().string() > newest) newest = entry.path().string();
  return newest + "/bin/";
}

class PostgreSql : public DatabaseServer {
 public:
  PostgreSql() : bin_(PostgresBin()) {
    GiveToServerUser(dir_);
    // --auth=trust lets the test's user log in as admin without a password, whatever its system
    // name is.
    RunOrFail(Joined(AsServerUser(), {bin_ + "initdb", "-D", data(), "-U", "admin", "--auth=trust", "--no-locale",
                                      "-E", "UTF8", "--no-sync"}));
    Start();
    RunOrFail({bin_ + "psql", "-h", dir_.path().string(), "-U", "admin", "-d", "postgres", "-q", "-v", "ON_ERROR_STOP=1",
               "-c", "CREATE DATABASE site"});
  }
  ~PostgreSql() override {
    if (server_) server_->Stop(SIGINT);
  }

  service::SiteDatabaseSettings Connection() const override {
    service::SiteDatabaseSettings settings;
    settings.engine = service::SiteEngine::PostgreSql;
    settings.socket = dir_.path().string();
    settings.database = "site";
    return settings;
  }

  void Admin(const std::string& sql) const override {
    ProcessOptions options;
    // Makes psql take the SQL as UTF-8 whatever locale the test runs in.
    options.env["PGCLIENTENCODING"] = "UTF8";
    RunOrFail({bin_ + "psql", "-h", dir_.path().string(), "-U", "admin", "-d", "site", "-q", "-v", "ON_ERROR_STOP=1",
               "-c", sql},
              options);
  }

  // Needs a running server, since server_ is null from here until Start. The reset comes last
  // because a failed check still reads Errors().
  void Stop() override {
    // A fast shutdown: clients are disconnected, not waited for.
    EXPECT_EQ(server_->Stop(SIGINT), 0) << server_->Errors();
    server_.reset();
  }

  void Start() override {
    // Call this only while no server runs: the new process starts before the assignment destroys
    // an old one, and two servers cannot share a data folder. An orderly shutdown keeps the data
    // even with fsync=off.
    server_ = std::make_unique<BackgroundProcess>(
        Joined(AsServerUser(), {bin_ + "postgres", "-D", data(), "-k", dir_.path().string(), "-c", "listen_addresses=",
                                "-c", "fsync=off", "-c", "max_connections=40"}),
        dir_.path().string());
    const bool ready = WaitUntil([&] {
      // pg_isready gives 0 only once the server accepts connections, not while it is still
      // starting up.
      return RunProcess({bin_ + "pg_isready", "-q", "-h", dir_.path().string()}).exitCode == 0;
    });
    ASSERT_TRUE(ready) << "postgres did not start:\n" << server_->Errors();
  }

  std::string name() const override { return "PostgreSQL"; }

 private:
  std::string data() const { return (dir_.path() / "data").string(); }

  // Declared before server_, so the folder is destroyed after the process that works in it.
  TempDir dir_;
  std::string bin_;
  std::unique_ptr<BackgroundProcess> server_;
};

class MariaDb : public DatabaseServer {
 public:
  MariaDb() {
    GiveToServerUser(dir_);
    // The normal method lets root log in without the system user being root, which the test's user
    // need not be.
    RunOrFail(Joined(AsServerUser(), {"mariadb-install-db", "--no-defaults", "--datadir=" + data(),
                                      "--auth-root-authentication-method=normal", "--skip-test-db"}));
    Start();
    Client("CREATE DATABASE site CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci", "mysql");
  }
  ~MariaDb() override {
    if (server_) server_->Stop(SIGTERM);
  }

  service::SiteDatabaseSettings Connection() const override {
    service::SiteDatabaseSettings settings;
    settings.engine = service::SiteEngine::MariaDb;
    settings.socket = socket();
    settings.database = "site";
    return settings;
  }

  void Admin(const std::string& sql) const override { Client(sql, "site"); }

  void Stop() override {
    EXPECT_EQ(server_->Stop(SIGTERM), 0) << server_->Errors();
    server_.reset();
  }

  void Start() override {
    server_ = std::make_unique<BackgroundProcess>(
        Joined(AsServerUser(), {"mariadbd", "--no-defaults", "--datadir=" + data(), "--socket=" + socket(),
                                "--skip-networking", "--pid-file=" + (dir_.path() / "mariadbd.pid").string(),
                                "--innodb-buffer-pool-size=16M", "--innodb-use-native-aio=0", "--innodb-flush-log-at-trx-commit=0",
                                "--skip-log-bin"}),
        dir_.path().string());
    const bool ready = WaitUntil([&] {
      return RunProcess({"mariadb-admin", "--no-defaults", "--socket=" + socket(), "-u", "root", "ping"}).exitCode == 0;
    });
    ASSERT_TRUE(ready) << "mariadbd did not start:\n" << server_->Errors();
  }

  std::string name() const override { return "MariaDB"; }

 private:
  std::string data() const { return (dir_.path() / "data").string(); }
  std::string socket() const { return (dir_.path() / "mariadb.sock").string(); }

  void Client(const std::string& sql, const std::string& database) const {
    RunOrFail({"mariadb", "--no-defaults", "--socket=" + socket(), "-u", "root", "--default-character-set=utf8mb4",
               database, "-e", sql});
  }

  TempDir dir_;
  std::unique_ptr<BackgroundProcess> server_;
};

}  // namespace

std::unique_ptr<DatabaseServer> StartPostgreSql() { return std::make_unique<PostgreSql>(); }
std::unique_ptr<DatabaseServer> StartMariaDb() { return std::make_unique<MariaDb>(); }

}  // namespace brv::test
