#pragma once
// Where the scripts find accounts and keep login sessions: the service's own
// SQLite file (AccountStore) or a site's database (SiteAccounts). Names are
// given and returned as Windows-1251 texts. Safe to use from several threads.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "server/password_schemes.h"
#include "server/protocol.h"

namespace brv::service {

// The accounts or sessions cannot be read or written (a database fault, a
// database out of reach, an account that does not exist for a change).
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How the password was turned into bytes before it was hashed.
enum class PasswordText {
  Cp1251,  // as the launcher sends it (the service's own accounts)
  Utf8,    // as a web site's forms send it
};

struct AccountRecord {
  std::string name;  // Windows-1251, as the source spells it
  std::string passwordHash;
  std::string passwordSalt;  // where the scheme keeps it apart from the hash
  bool banned = false;
  std::int64_t balance = 0;
  PasswordText passwordText = PasswordText::Cp1251;
  const PasswordScheme* passwordScheme = nullptr;  // nullptr: the one the hash's prefix names
};

struct SessionRecord {
  std::string id;
  std::string account;  // Windows-1251
  LoginPacket machine;  // only the machine fields (3 to 7) are kept; name and password are not
  std::string clientAddress;
  std::int64_t time = 0;  // seconds since the epoch
};

// Sessions are kept this long after their login and then pruned; a game
// server that checks a session must see it within a day.
inline constexpr std::int64_t kSessionLifetimeSeconds = 24 * 3600;

class Accounts {
 public:
  virtual ~Accounts() = default;

  // The account of that name, matched as its source matches names.
  virtual std::optional<AccountRecord> Find(const std::string& name) = 0;
  // Remembers session and forgets the sessions that ended
  // kSessionLifetimeSeconds before it.
  virtual void AddSession(const SessionRecord& session) = 0;
  virtual std::optional<SessionRecord> FindSession(const std::string& id) = 0;
  // True when the account named as Find returned it logged in from
  // clientAddress at or after the time since.
  virtual bool LoggedInSince(const std::string& name, const std::string& clientAddress, std::int64_t since) = 0;
  // An account that no known password matches, of the source's usual scheme
  // and cost: what a login for an unknown name is checked against until an
  // account of the source was found (DecoyCheck).
  virtual AccountRecord Decoy() = 0;
};

}  // namespace brv::service
