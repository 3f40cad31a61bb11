/*
 * Hashes the password again with crypt_rn, taking method, cost and salt from the stored hash
 * itself, and compares the result with that hash.
 */
#include "server/crypt_hash.h"

#include <crypt.h>
#include <openssl/crypto.h>

#include <memory>

#include "server/digests.h"

namespace brv::service {

bool CryptMatches(const std::string& hash, std::string_view password) {
  if (password.find('\0') != std::string_view::npos) return false;
  const std::string text(password);
  auto data = std::make_unique<crypt_data>();
  const char* made = crypt_rn(text.c_str(), hash.c_str(), data.get(), sizeof(crypt_data));
  const bool matches = made && made[0] != '*' && SameBytes(made, hash);
  // The work area can hold traces of the password, so it is wiped whatever the outcome.
  OPENSSL_cleanse(data.get(), sizeof(crypt_data));
  return matches;
}

}  // namespace brv::service
