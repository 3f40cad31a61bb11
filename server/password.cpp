/*
 * Makes Argon2id hashes with libsodium and checks passwords against stored ones. HashPassword
 * takes its own hash slot; Argon2Matches takes none, and the PasswordMatches of the scheme table
 * holds one around it.
 */
#include "server/password.h"

#include <sodium.h>

#include <stdexcept>

#include "server/hash_slots.h"
#include "server/password_schemes.h"

namespace brv::service {

void StartSodium() {
  // The static is initialised once even with several threads, and a failed start is remembered, so
  // each later call throws too.
  static const int started = sodium_init();
  if (started < 0) throw std::runtime_error("libsodium cannot start");
}

std::string HashPassword(std::string_view password) {
  StartSodium();
  const HashSlot slot;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return hash;
}

bool Argon2Matches(const std::string& hash, std::string_view password) {
  StartSodium();
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordMatches(const std::string& hash, std::string_view password) {
  // A null scheme means that the hash's prefix chooses it; a hash without a known prefix matches
  // nothing.
  return PasswordMatches(nullptr, StoredPassword{hash, {}, {}}, password);
}

}  // namespace brv::service
