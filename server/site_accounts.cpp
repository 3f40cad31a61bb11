/*
 * Looks up accounts in the site's database and keeps login sessions in a table beside them. The
 * methods that query hold a Lease, which reuses an idle connection or has Open make one, and which
 * returns it when the method ends without an exception. The mutex guards the idle list and the
 * flag for the session table; it is not held while Open connects or while a request's statements
 * run. Names are Windows-1251 on the caller's side and UTF-8 in the database, so they are
 * converted in both directions.
 */
#include "server/site_accounts.h"

#include <poll.h>

#include <charconv>

#include "codec/cp1251.h"

namespace brv::service {
namespace {

// Idle connections kept for later requests; more are opened while busy.
constexpr std::size_t kIdleConnections = 8;

std::string Utf8(const std::string& cp1251) { return codec::Cp1251ToUtf8(cp1251); }

// NULL, 0, false or empty: not banned; anything else (1, true, a date) is a ban.
bool IsBanFlag(const std::optional<std::string>& value) {
  if (!value) return false;
  // The comparison is exact, so a spelling outside this list, such as "False" or " 0", counts as a
  // ban.
  static const char* const kNotBanned[] = {"", "0", "f", "false", "n", "no", "F", "FALSE", "N", "NO"};
  for (const char* word : kNotBanned)
    if (*value == word) return false;
  return true;
}

// A whole number, or a decimal one without its fraction (a balance); NULL is 0.
std::int64_t WholeNumber(const std::optional<std::string>& value) {
  if (!value || value->empty()) return 0;
  const std::string& text = *value;
  std::int64_t balance = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), balance);
  // from_chars stops at the first character that is not part of the number. "150.75" gives 150
  // with the end at the dot, and the rest must be digits; "150.7x" is refused.
  const bool fraction = end != text.data() + text.size() && *end == '.' &&
                        text.find_first_not_of("0123456789", static_cast<std::size_t>(end - text.data()) + 1) == std::string::npos;
  // A value too large for 64 bits sets the error and throws too, rather than passing as some other
  // balance.
  if (error != std::errc() || (end != text.data() + text.size() && !fraction))
    throw StoreError("site database: not a number: " + text);
  return balance;
}

// NULL raises an error here, so it can't pass on as an empty name or an empty hash.
std::string Required(const std::optional<std::string>& value, const char* what) {
  if (!value) throw StoreError(std::string("site database: the ") + what + " is NULL");
  return *value;
}

}  // namespace

// A connection taken from the idle ones (or a new one); given back when the
// work on it succeeded, closed when it failed.
class SiteAccounts::Lease {
 public:
  explicit Lease(SiteAccounts& owner) : owner_(owner) {
    {
      std::lock_guard lock(owner_.mutex_);
      // Takes the most recently returned connection first and closes dead ones as it meets them,
      // until one is alive or the list is empty.
      while (!connection_ && !owner_.idle_.empty()) {
        connection_ = std::move(owner_.idle_.back());
        owner_.idle_.pop_back();
        if (!connection_->Alive()) connection_.reset();
      }
    }
    // This must stay outside the locked block: Open locks the same mutex, which is not recursive,
    // so calling it with the lock held would deadlock.
    if (!connection_) connection_ = owner_.Open();
  }
  ~Lease() {
    // Compares the exceptions in flight now with the count stored at construction. A rise, say
    // from 0 to 1, means the work failed, and the member's destructor then closes the connection.
    // Comparing counts also works for a Lease made while an earlier exception is unwinding.
    if (std::uncaught_exceptions() > exceptions_) return;
    std::lock_guard lock(owner_.mutex_);
    if (owner_.idle_.size() < kIdleConnections) owner_.idle_.push_back(std::move(connection_));
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  SqlConnection* operator->() const { return connection_.get(); }
  SqlConnection& operator*() const { return *connection_; }

 private:
  SiteAccounts& owner_;
  std::unique_ptr<SqlConnection> connection_;
  int exceptions_ = std::uncaught_exceptions();
};

// An idle connection has no reply due, so anything to read, including the server's hang-up, means
// it should not be reused. The zero timeout makes this a check without waiting. poll ignores a
// negative descriptor and would report it as quiet, hence the test before it.
bool IdleSocketQuiet(int socket) {
  if (socket < 0) return false;
  pollfd watch{socket, POLLIN, 0};
  return poll(&watch, 1, 0) == 0;
}

SiteAccounts::SiteAccounts(SiteDatabaseSettings settings) : settings_(std::move(settings)) {}

SiteAccounts::~SiteAccounts() = default;

std::unique_ptr<SqlConnection> SiteAccounts::Open() {
  auto connection = settings_.engine == SiteEngine::PostgreSql ? ConnectPostgreSql(settings_) : ConnectMariaDb(settings_);
  bool made = false;
  {
    std::lock_guard lock(mutex_);
    made = sessionTableMade_;
  }
  // The lock is released while the table is made, so two threads may both get here; IF NOT EXISTS
  // makes the second attempt harmless. If the making throws, the flag stays false and the next
  // Open tries again.
  if (!made) {
    MakeSessionTable(*connection);
    std::lock_guard lock(mutex_);
    sessionTableMade_ = true;
  }
  return connection;
}

void SiteAccounts::MakeSessionTable(SqlConnection& connection) {
  const std::string& name = settings_.sessionTable;
  const std::string table = connection.Quoted(name);
  const bool postgres = settings_.engine == SiteEngine::PostgreSql;
  const char* bytes = postgres ? "BYTEA" : "BLOB";
  // MariaDB compares the account's name as bytes, as it was stored.
  const std::string create = "CREATE TABLE IF NOT EXISTS " + table + " (id VARCHAR(64) NOT NULL PRIMARY KEY, account " +
                             (postgres ? "TEXT" : "VARBINARY(1024)") + " NOT NULL, fingerprint " + bytes +
                             " NOT NULL, primary_disk " + bytes + " NOT NULL, secondary_disk " + bytes +
                             " NOT NULL, volume_serial " + bytes + " NOT NULL, adapter_address " + bytes +
                             " NOT NULL, client_address VARCHAR(64) NOT NULL, created BIGINT NOT NULL" +
                             (postgres ? ")" : ", INDEX by_account (account(255), client_address, created), INDEX by_time (created))");
  // MariaDB's indexes are part of its CREATE TABLE, while PostgreSQL needs statements of their
  // own. The query in the handler returns no rows but fails if the table is missing, and that
  // error then leaves through Open.
  try {
    connection.Run(create, {});
    if (postgres) {
      connection.Run("CREATE INDEX IF NOT EXISTS " + connection.Quoted(name + "_by_account") + " ON " + table +
                         " (account, client_address, created)", {});
      connection.Run("CREATE INDEX IF NOT EXISTS " + connection.Quoted(name + "_by_time") + " ON " + table + " (created)", {});
    }
  } catch (const StoreError&) {
    // Another instance may have made it at the same moment; the table is
    // what matters, and a service without the right to make it finds the
    // one the operator made.
    connection.Run("SELECT id FROM " + table + " WHERE 1 = 0", {});
  }
}

// Find reads the columns by position: name, hash, ban, balance, salt. A query from the settings
// must keep that order and take the name as its one parameter. A column left unset is selected as
// NULL, which reads as not banned or a balance of 0.
std::string SiteAccounts::AccountQuery(const SqlConnection& connection) const {
  if (!settings_.accountQuery.empty()) return settings_.accountQuery;
  const auto column = [&](const std::string& name) { return name.empty() ? std::string("NULL") : connection.Quoted(name); };
  return "SELECT " + column(settings_.nameColumn) + ", " + column(settings_.hashColumn) + ", " +
         column(settings_.bannedColumn) + ", " + column(settings_.balanceColumn) + ", " +
         column(settings_.saltColumn) + " FROM " +
         connection.Quoted(settings_.accountTable) + " WHERE " + column(settings_.nameColumn) + " = " +
         connection.Placeholder(1);
}

std::optional<AccountRecord> SiteAccounts::Find(const std::string& name) {
  Lease connection(*this);
  const auto rows = connection->Run(AccountQuery(*connection), {SqlValue::Text(Utf8(name))});
  if (rows.size() != 1) return std::nullopt;
  const SqlRow& row = rows.front();
  if (row.size() < 4) throw StoreError("site database: the account query gives fewer than four columns");
  AccountRecord account;
  account.name = codec::Utf8ToCp1251(Required(row[0], "account name"));
  account.passwordHash = Required(row[1], "password hash");
  account.banned = IsBanFlag(row[2]);
  account.balance = WholeNumber(row[3]);
  account.passwordText = PasswordText::Utf8;
  account.passwordScheme = PasswordSchemeNamed(settings_.passwordScheme);
  // Without a single named scheme the salt is taken to be inside the hash, and a fifth column is
  // ignored.
  const SaltPlace salt = account.passwordScheme ? account.passwordScheme->salt : SaltPlace::InHash;
  if (salt == SaltPlace::Column && row.size() < 5)
    throw StoreError("site database: the account query gives no fifth column, the salt");
  // A salt place other than InHash and Column uses the fifth column if the query gives one and
  // goes without it otherwise.
  if (salt != SaltPlace::InHash && row.size() >= 5) account.passwordSalt = row[4].value_or("");
  return account;
}

void SiteAccounts::AddSession(const SessionRecord& session) {
  Lease connection(*this);
  const std::string table = connection->Quoted(settings_.sessionTable);
  const auto p = [&](int number) { return connection->Placeholder(number); };
  // Each new login clears out expired sessions, so no separate cleanup is needed. With a lifetime
  // of 600, a login at 10000 deletes rows created before 9400.
  connection->Run("DELETE FROM " + table + " WHERE created < " + p(1),
                  {SqlValue::Int(session.time - kSessionLifetimeSeconds)});
  // The nine values must follow the order of the column list. The account is bound as UTF-8 bytes,
  // as LoggedInSince binds it when it searches.
  connection->Run("INSERT INTO " + table +
                      " (id, account, fingerprint, primary_disk, secondary_disk, volume_serial, adapter_address,"
                      " client_address, created) VALUES (" +
                      p(1) + ", " + p(2) + ", " + p(3) + ", " + p(4) + ", " + p(5) + ", " + p(6) + ", " + p(7) + ", " +
                      p(8) + ", " + p(9) + ")",
                  {SqlValue::Text(session.id), SqlValue::Bytes(Utf8(session.account)),
                   SqlValue::Bytes(session.machine.fingerprint), SqlValue::Bytes(session.machine.primaryDisk),
                   SqlValue::Bytes(session.machine.secondaryDisk), SqlValue::Bytes(session.machine.volumeSerial),
                   SqlValue::Bytes(session.machine.adapterAddress), SqlValue::Text(session.clientAddress),
                   SqlValue::Int(session.time)});
}

// The id is the primary key, so at most one row comes back. Its age is not tested here; the time
// is returned in the record.
std::optional<SessionRecord> SiteAccounts::FindSession(const std::string& id) {
  Lease connection(*this);
  const auto rows = connection->Run(
      "SELECT account, fingerprint, primary_disk, secondary_disk, volume_serial, adapter_address, client_address,"
      " created FROM " + connection->Quoted(settings_.sessionTable) + " WHERE id = " + connection->Placeholder(1),
      {SqlValue::Text(id)});
  if (rows.empty()) return std::nullopt;
  const SqlRow& row = rows.front();
  SessionRecord session;
  session.id = id;
  session.account = codec::Utf8ToCp1251(row[0].value_or(""));
  session.machine.fingerprint = row[1].value_or("");
  session.machine.primaryDisk = row[2].value_or("");
  session.machine.secondaryDisk = row[3].value_or("");
  session.machine.volumeSerial = row[4].value_or("");
  session.machine.adapterAddress = row[5].value_or("");
  session.clientAddress = row[6].value_or("");
  session.time = WholeNumber(row[7]);
  return session;
}

// One matching row is enough, and a login exactly at the given time counts. The filter follows the
// column order of the by_account index: two equalities, then the range on the time.
bool SiteAccounts::LoggedInSince(const std::string& name, const std::string& clientAddress, std::int64_t since) {
  Lease connection(*this);
  const auto p = [&](int number) { return connection->Placeholder(number); };
  return !connection
              ->Run("SELECT 1 FROM " + connection->Quoted(settings_.sessionTable) + " WHERE account = " + p(1) +
                        " AND client_address = " + p(2) + " AND created >= " + p(3) + " LIMIT 1",
                    {SqlValue::Bytes(Utf8(name)), SqlValue::Text(clientAddress), SqlValue::Int(since)})
              .empty();
}

AccountRecord SiteAccounts::Decoy() {
  const PasswordScheme* named = PasswordSchemeNamed(settings_.passwordScheme);
  // Under a setting that names no scheme, bcrypt lends its decoy, so that scheme must exist under
  // this name. The record's own scheme stays null, as it does in Find.
  const PasswordScheme& scheme = named ? *named : *PasswordSchemeNamed("bcrypt");
  AccountRecord decoy;
  decoy.name = scheme.decoy.name;
  decoy.passwordHash = scheme.decoy.hash;
  decoy.passwordSalt = scheme.decoy.salt;
  decoy.passwordText = PasswordText::Utf8;
  decoy.passwordScheme = named;
  return decoy;
}

}  // namespace brv::service
