#pragma once
// A site's accounts read from its own database (PostgreSQL or MariaDB), and
// the login sessions kept in a table of the service's own in that database,
// so that every service instance on the database sees every session. The
// site's account table is only ever read.
//
// Names are sent to the database as UTF-8 and compared by the database, so
// they match as the site matches them (case-insensitive under MariaDB's usual
// collations or PostgreSQL's citext). A name that matches more than one row
// matches no account. Hashes are of the UTF-8 password.
//
// Connections are opened when needed and kept for the next request; one that
// failed is closed, so a request after a database restart opens a new one.
// Nothing is retried: a request during an outage fails with StoreError.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "server/accounts.h"
#include "server/site_database_settings.h"
#include "server/sql_connection.h"

namespace brv::service {

class SiteAccounts : public Accounts {
 public:
  // Reaches no database yet. The session table is made when the first
  // connection opens (and its making retried by later ones until it is made).
  explicit SiteAccounts(SiteDatabaseSettings settings);
  ~SiteAccounts() override;

  std::optional<AccountRecord> Find(const std::string& name) override;
  void AddSession(const SessionRecord& session) override;
  std::optional<SessionRecord> FindSession(const std::string& id) override;
  bool LoggedInSince(const std::string& name, const std::string& clientAddress, std::int64_t since) override;
  // The decoy of the settings' scheme (bcrypt's under "auto").
  AccountRecord Decoy() override;

 private:
  class Lease;
  std::unique_ptr<SqlConnection> Open();
  void MakeSessionTable(SqlConnection& connection);
  std::string AccountQuery(const SqlConnection& connection) const;

  SiteDatabaseSettings settings_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
  bool sessionTableMade_ = false;
};

}  // namespace brv::service
