#pragma once
// The service's own accounts and the login sessions, in one SQLite file (0600).
// Account names are given and returned as Windows-1251 texts and stored as
// UTF-8, so operators can read the database with the sqlite3 shell; machine
// fields are stored as the bytes the launcher sent. Names match exactly.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "server/accounts.h"

namespace brv::service {

class AccountStore : public Accounts {
 public:
  // Opens the database file; with create, makes it and its tables when
  // missing. Throws StoreError (a missing file without create included).
  AccountStore(const std::filesystem::path& file, bool create);
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  // Adds an account with balance 0, not banned. Throws StoreError when the
  // name is taken.
  void AddAccount(const std::string& name, const std::string& passwordHash);
  // Throws StoreError when there is no such account.
  void SetBanned(const std::string& name, bool banned);
  // Adds amount (may be negative) and gives the new balance. Throws StoreError
  // for an unknown account or a balance that would fall below zero.
  std::int64_t Credit(const std::string& name, std::int64_t amount);
  std::optional<AccountRecord> Find(const std::string& name) override;
  // Keeps an account that a site's own check vouched for (site_script.h):
  // its ban and balance, replacing what was kept before; a new one gets no
  // password hash that any password matches.
  void Remember(const AccountRecord& account);

  void AddSession(const SessionRecord& session) override;
  std::optional<SessionRecord> FindSession(const std::string& id) override;
  bool LoggedInSince(const std::string& name, const std::string& clientAddress, std::int64_t since) override;
  // An Argon2id hash of a random secret, as the service's own accounts have.
  AccountRecord Decoy() override;

 private:
  class Statement;
  void Execute(const char* sql);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace brv::service
