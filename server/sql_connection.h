#pragma once
// One connection to a site's database, with parameterised statements only:
// every value reaches the database apart from the statement's text.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/site_database_settings.h"

namespace brv::service {

struct SqlValue {
  std::string bytes;
  bool binary = false;  // bytes for a binary column (BYTEA, BLOB); otherwise UTF-8 text
  static SqlValue Text(std::string text) { return {std::move(text), false}; }
  static SqlValue Bytes(std::string bytes) { return {std::move(bytes), true}; }
  static SqlValue Int(std::int64_t number) { return {std::to_string(number), false}; }
};

using SqlRow = std::vector<std::optional<std::string>>;  // nothing for NULL; numbers as decimal text

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  // Runs one statement whose parameters are written as Placeholder(1), ...
  // and gives its rows (none for a statement without a result). Throws
  // StoreError; the connection may not be used again after one.
  virtual std::vector<SqlRow> Run(const std::string& sql, const std::vector<SqlValue>& values) = 0;
  // False when the database has closed the idle connection (it restarted, or
  // ended the session); asks nothing of the database.
  virtual bool Alive() const = 0;
  // The text that stands for parameter number (from 1) in a statement.
  virtual std::string Placeholder(int number) const = 0;
  // name quoted for the statement's text ("a.b" as two parts).
  virtual std::string Quoted(const std::string& name) const = 0;
};

// True while nothing has arrived on an idle connection's socket: a server
// that ends a connection says so or closes it, which makes it readable.
bool IdleSocketQuiet(int socket);

// Whether this service was built with the site databases' client libraries
// (the build option BRINDLEVALE_SITE_DATABASE). Without them a connection
// cannot be opened, and the service refuses a site database at its start.
inline constexpr bool kSiteDatabasesBuilt = BRV_SITE_DATABASE;

// Opens a connection. Throws StoreError when the database cannot be reached
// or refuses it, or when the service was built without site databases.
std::unique_ptr<SqlConnection> ConnectPostgreSql(const SiteDatabaseSettings& settings);
std::unique_ptr<SqlConnection> ConnectMariaDb(const SiteDatabaseSettings& settings);

// Connect time and the time a statement may take, in seconds.
inline constexpr int kSqlTimeoutSeconds = 5;

}  // namespace brv::service
