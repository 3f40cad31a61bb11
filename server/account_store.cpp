/*
 * Keeps accounts and login sessions in one SQLite file over a single connection. Opening narrows
 * the file's mode first, then sets the connection up and makes or checks the tables. After that,
 * the methods that touch the database take mutex_ and run short-lived Statement objects, whose
 * failures surface as StoreError. Account names arrive in Windows-1251 and are stored as UTF-8, so
 * the same conversion comes before each lookup. A session row refers to an account row, which must
 * exist first.
 */
#include "server/account_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sodium.h>

#include "codec/cp1251.h"
#include "server/password.h"

namespace brv::service {

// One prepared statement, finalised when it goes away.
class AccountStore::Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // When preparing fails, SQLite leaves stmt_ null, so nothing leaks although the destructor
    // does not run after a throwing constructor.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Text(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so value may be a temporary such as the result
    // of Stored(). Parameters count from 1, result columns from 0.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) Fail();
    return *this;
  }
  Statement& Blob(int index, const std::string& value) {
    if (sqlite3_bind_blob(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK) Fail();
    return *this;
  }
  Statement& Int(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail();
    return *this;
  }
  // Runs one step: true when a row is there.
  bool Step() {
    // A write without a result row runs to its end in this one step and gives false, so callers of
    // INSERT, UPDATE and DELETE ignore the result.
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail();
  }
  std::string ColumnBytes(int column) {
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    // SQLite gives a null pointer for NULL and for an empty blob alike; both become an empty
    // string.
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
  }
  std::int64_t ColumnInt(int column) { return sqlite3_column_int64(stmt_, column); }
  // The count belongs to the connection, not to this statement: read it under the same lock,
  // before another write runs.
  int Changes() const { return sqlite3_changes(db_); }

 private:
  [[noreturn]] void Fail() { throw StoreError(std::string("database: ") + sqlite3_errmsg(db_)); }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

namespace {

// Each statement can run again on a finished database without changing it. In sessions_by_account
// the two columns compared for equality come before created, so LoggedInSince can search by a
// range of times within them.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  name TEXT PRIMARY KEY NOT NULL,
  password_hash TEXT NOT NULL,
  banned INTEGER NOT NULL DEFAULT 0,
  balance INTEGER NOT NULL DEFAULT 0 CHECK (balance >= 0)
);
CREATE TABLE IF NOT EXISTS sessions (
  id TEXT PRIMARY KEY NOT NULL,
  account TEXT NOT NULL REFERENCES accounts(name),
  fingerprint BLOB NOT NULL,
  primary_disk BLOB NOT NULL,
  secondary_disk BLOB NOT NULL,
  volume_serial BLOB NOT NULL,
  adapter_address BLOB NOT NULL,
  client_address TEXT NOT NULL,
  created INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_account ON sessions(account, client_address, created);
CREATE INDEX IF NOT EXISTS sessions_by_time ON sessions(created);
)";

std::string Stored(const std::string& name) { return codec::Cp1251ToUtf8(name); }

// The database holds password hashes and live sessions: it and its -wal and
// -shm companions (which SQLite makes with the database's mode) are the
// owner's alone. A missing file is made 0600 before SQLite opens it; one made
// by an older service loses its group and other bits.
void CloseToOthers(const std::filesystem::path& file, bool create) {
  if (create) {
    // O_EXCL makes this fail on an existing file, which stays as it is; the failure is ignored
    // because sqlite3_open_v2 reports a file that cannot be used.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string path = file.string() + suffix;
    struct stat info {};
    // Only a file that this user owns and that others have bits on is changed: 0644 & 077 is 044,
    // so it becomes 0644 & 0700 = 0600.
    if (stat(path.c_str(), &info) == 0 && (info.st_mode & 077) && info.st_uid == geteuid())
      chmod(path.c_str(), info.st_mode & 0700);
  }
}

}  // namespace

AccountStore::AccountStore(const std::filesystem::path& file, bool create) {
  CloseToOthers(file, create);
  // Without create, a missing file is an error instead of a new, empty database.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails; it carries the message and must
    // still be closed, so the text is copied first.
    const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("cannot open the account database " + file.string() + ": " + why);
  }
  try {
    // Operators change accounts from the command line while the service runs.
    sqlite3_busy_timeout(db_, 5000);
    // SQLite keeps this setting per connection, so it is set at every opening; without it the
    // REFERENCES clause may go unenforced.
    Execute("PRAGMA foreign_keys = ON");
    if (create) {
      // WAL mode is recorded in the file, so later openings without create find it on.
      Execute("PRAGMA journal_mode = WAL");
      Execute(kSchema);
    }
    {
      // Without create, this comes before the schema runs, so that a file of some other program is
      // refused before tables are added to it.
      Statement check(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('accounts', 'sessions')");
      if (!check.Step() || check.ColumnInt(0) != 2)
        throw StoreError(file.string() + " is not an account database of the service");
    }
    // A database made by an older service gains the index that pruning uses.
    Execute(kSchema);
  } catch (...) {
    // The destructor does not run when the constructor throws, so the handle is closed here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

AccountStore::~AccountStore() { sqlite3_close(db_); }

void AccountStore::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw StoreError("database: " + why);
  }
}

void AccountStore::AddAccount(const std::string& name, const std::string& passwordHash) {
  std::lock_guard lock(mutex_);
  // The lock covers this object only. If another program adds the name after this look, the
  // primary key makes the INSERT fail, also as a StoreError.
  if (Statement find(db_, "SELECT 1 FROM accounts WHERE name = ?"); find.Text(1, Stored(name)).Step())
    throw StoreError("the account exists already");
  Statement(db_, "INSERT INTO accounts (name, password_hash) VALUES (?, ?)").Text(1, Stored(name)).Text(2, passwordHash).Step();
}

void AccountStore::SetBanned(const std::string& name, bool banned) {
  std::lock_guard lock(mutex_);
  Statement update(db_, "UPDATE accounts SET banned = ? WHERE name = ?");
  update.Int(1, banned ? 1 : 0).Text(2, Stored(name)).Step();
  // SQLite counts matched rows even when the value stays the same, so banning a banned account
  // succeeds and zero means the name is unknown.
  if (update.Changes() == 0) throw StoreError("there is no such account");
}

std::int64_t AccountStore::Credit(const std::string& name, std::int64_t amount) {
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT balance FROM accounts WHERE name = ?");
  if (!find.Text(1, Stored(name)).Step()) throw StoreError("there is no such account");
  const std::int64_t balance = find.ColumnInt(0);
  std::int64_t result = 0;
  // amount may be negative: a balance of 100 with -150 gives -50 and is refused, while -100 gives
  // 0 and passes.
  if (__builtin_add_overflow(balance, amount, &result) || result < 0)
    throw StoreError("the balance would fall below zero or overflow");
  // The check in the table keeps the balance from going negative even when
  // another program changed it since it was read.
  Statement(db_, "UPDATE accounts SET balance = balance + ? WHERE name = ?").Int(1, amount).Text(2, Stored(name)).Step();
  Statement after(db_, "SELECT balance FROM accounts WHERE name = ?");
  after.Text(1, Stored(name)).Step();
  return after.ColumnInt(0);
}

std::optional<AccountRecord> AccountStore::Find(const std::string& name) {
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT password_hash, banned, balance FROM accounts WHERE name = ?");
  if (!find.Text(1, Stored(name)).Step()) return std::nullopt;
  // The fields not set here, such as the password scheme and salt, keep AccountRecord's defaults.
  AccountRecord account;
  account.name = name;
  account.passwordHash = find.ColumnBytes(0);
  account.banned = find.ColumnInt(1) != 0;
  account.balance = find.ColumnInt(2);
  return account;
}

void AccountStore::Remember(const AccountRecord& account) {
  // A new row gets an empty password hash, and a known one keeps its hash while ban and balance
  // are replaced. Either way the row exists afterwards, so AddSession can refer to it.
  std::lock_guard lock(mutex_);
  Statement(db_,
            "INSERT INTO accounts (name, password_hash, banned, balance) VALUES (?, '', ?, ?)"
            " ON CONFLICT (name) DO UPDATE SET banned = excluded.banned, balance = excluded.balance")
      .Text(1, Stored(account.name))
      .Int(2, account.banned ? 1 : 0)
      .Int(3, account.balance)
      .Step();
}

AccountRecord AccountStore::Decoy() {
  StartSodium();
  unsigned char secret[32];
  randombytes_buf(secret, sizeof secret);
  AccountRecord decoy;
  // Hashing random bytes through HashPassword gives the decoy a real hash that costs a real check.
  // The database is not touched, so no lock is taken.
  decoy.passwordHash = HashPassword(std::string_view(reinterpret_cast<const char*>(secret), sizeof secret));
  return decoy;
}

void AccountStore::AddSession(const SessionRecord& session) {
  std::lock_guard lock(mutex_);
  // Pruning counts back from the new session's own time, not from the clock; a session exactly
  // kSessionLifetimeSeconds old stays. The deletion stands even if the INSERT below fails.
  Statement(db_, "DELETE FROM sessions WHERE created < ?").Int(1, session.time - kSessionLifetimeSeconds).Step();
  Statement(db_,
            "INSERT INTO sessions (id, account, fingerprint, primary_disk, secondary_disk, volume_serial,"
            " adapter_address, client_address, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .Text(1, session.id)
      .Text(2, Stored(session.account))
      .Blob(3, session.machine.fingerprint)
      .Blob(4, session.machine.primaryDisk)
      .Blob(5, session.machine.secondaryDisk)
      .Blob(6, session.machine.volumeSerial)
      .Blob(7, session.machine.adapterAddress)
      .Text(8, session.clientAddress)
      .Int(9, session.time)
      .Step();
}

std::optional<SessionRecord> AccountStore::FindSession(const std::string& id) {
  std::lock_guard lock(mutex_);
  Statement find(db_,
                 "SELECT account, fingerprint, primary_disk, secondary_disk, volume_serial, adapter_address,"
                 " client_address, created FROM sessions WHERE id = ?");
  // Age is not judged here: the row is found for as long as it is stored, and the caller gets its
  // time.
  if (!find.Text(1, id).Step()) return std::nullopt;
  SessionRecord session;
  session.id = id;
  session.account = codec::Utf8ToCp1251(find.ColumnBytes(0));
  session.machine.fingerprint = find.ColumnBytes(1);
  session.machine.primaryDisk = find.ColumnBytes(2);
  session.machine.secondaryDisk = find.ColumnBytes(3);
  session.machine.volumeSerial = find.ColumnBytes(4);
  session.machine.adapterAddress = find.ColumnBytes(5);
  session.clientAddress = find.ColumnBytes(6);
  session.time = find.ColumnInt(7);
  return session;
}

bool AccountStore::LoggedInSince(const std::string& name, const std::string& clientAddress, std::int64_t since) {
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT 1 FROM sessions WHERE account = ? AND client_address = ? AND created >= ? LIMIT 1");
  // since is inclusive, and both the name and the address must match the same session.
  return find.Text(1, Stored(name)).Text(2, clientAddress).Int(3, since).Step();
}

}  // namespace brv::service
