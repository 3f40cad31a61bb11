/*
 * Checks a login's password by rebuilding the bytes its stored hash was made from, and spends like
 * work on a name without an account, using a sample record that one mutex guards.
 */
#include "server/account_password.h"

#include "codec/cp1251.h"

namespace brv::service {
namespace {

std::string AsHashed(const AccountRecord& account, const std::string& cp1251) {
  return account.passwordText == PasswordText::Utf8 ? codec::Cp1251ToUtf8(cp1251) : cp1251;
}

}  // namespace

bool AccountPasswordMatches(const AccountRecord& account, const std::string& password) {
  const StoredPassword stored{account.passwordHash, account.passwordSalt, AsHashed(account, account.name)};
  return PasswordMatches(account.passwordScheme, stored, AsHashed(account, password));
}

void DecoyCheck::Remember(const AccountRecord& account) {
  std::lock_guard lock(mutex_);
  sample_ = account;
}

AccountRecord DecoyCheck::Sample() {
  {
    std::lock_guard lock(mutex_);
    if (sample_) return *sample_;
  }
  // Made without holding the lock, so Remember need not wait for it; the second look at sample_
  // keeps an account remembered meanwhile.
  AccountRecord decoy = fallback_();
  std::lock_guard lock(mutex_);
  if (!sample_) sample_ = std::move(decoy);
  return *sample_;
}

void DecoyCheck::Run(const std::string& password) {
  AccountPasswordMatches(Sample(), password);  // only its cost counts, never its answer
}

}  // namespace brv::service
