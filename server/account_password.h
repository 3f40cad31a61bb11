#pragma once
// A login's password against an account's stored one, and the check that a
// login for an unknown name gets in its place.
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "server/accounts.h"

namespace brv::service {

// True when password (Windows-1251, as the launcher sends it) matches the
// account's stored password, turned into the bytes the account's hash was
// made from. Throws HashesBusy as PasswordMatches does.
bool AccountPasswordMatches(const AccountRecord& account, const std::string& password);

// A login for an unknown name is checked against the stored password of the
// account found last, whose result is thrown away, so that it costs what a
// wrong password costs: the same scheme, the same cost, the same salt and
// name lengths. Until an account was found, against the source's decoy.
// Safe to use from several threads.
class DecoyCheck {
 public:
  // fallback gives the source's decoy (Accounts::Decoy); asked once, when
  // first needed.
  explicit DecoyCheck(std::function<AccountRecord()> fallback) : fallback_(std::move(fallback)) {}

  void Remember(const AccountRecord& account);
  // Runs the check; throws HashesBusy as PasswordMatches does.
  void Run(const std::string& password);

 private:
  AccountRecord Sample();

  std::function<AccountRecord()> fallback_;
  std::mutex mutex_;
  std::optional<AccountRecord> sample_;
};

}  // namespace brv::service
