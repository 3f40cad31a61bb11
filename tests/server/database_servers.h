#pragma once
// Real database servers from Debian's packages, started by the test in a
// fresh folder as ordinary processes on a socket in that folder (no network
// port), and removed with it. Under root they run as the user nobody: neither
// server runs as root.
#include <memory>
#include <string>

#include "server/site_database_settings.h"
#include "tests/server/background_process.h"
#include "tests/support/temp_dir.h"

namespace brv::test {

class DatabaseServer {
 public:
  virtual ~DatabaseServer() = default;
  // The engine and the socket, for the database "site"; no user yet.
  virtual service::SiteDatabaseSettings Connection() const = 0;
  // Runs SQL in the database "site" as the server's administrator with the
  // engine's command-line client; fails the test when it fails.
  virtual void Admin(const std::string& sql) const = 0;
  // Ends the server (its clients' connections with it) and starts it again
  // on the same data and socket; each fails the test when it fails.
  virtual void Stop() = 0;
  virtual void Start() = 0;

  virtual std::string name() const = 0;
};

// initdb, then postgres -k FOLDER; the database "site" made.
std::unique_ptr<DatabaseServer> StartPostgreSql();
// mariadb-install-db, then mariadbd --skip-networking --socket; the database
// "site" made with a case-insensitive collation, as web sites make theirs.
std::unique_ptr<DatabaseServer> StartMariaDb();

}  // namespace brv::test
