#include "server/password.h"

#include <crypt.h>
#include <sodium.h>

#include <memory>
#include <stdexcept>

#include "server/hash_slots.h"
#include "server/phpass.h"

namespace brv::service {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Two texts of the same length compared in a time that does not depend on
// where they differ.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool Argon2Matches(const std::string& hash, std::string_view password) {
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// bcrypt through libxcrypt, which reads all three prefixes as PHP writes them.
// A password is a C string there: one holding a zero byte matches nothing.
bool BcryptMatches(const std::string& hash, std::string_view password) {
  if (password.find('\0') != std::string_view::npos) return false;
  const std::string text(password);
  auto data = std::make_unique<crypt_data>();
  const char* made = crypt_rn(text.c_str(), hash.c_str(), data.get(), sizeof(crypt_data));
  const bool matches = made && made[0] != '*' && SameText(made, hash);
  sodium_memzero(data.get(), sizeof(crypt_data));
  return matches;
}

bool PhpassMatches(const std::string& hash, std::string_view password) {
  const auto made = PhpassHash(hash, password);
  return made && SameText(*made, hash);
}

}  // namespace

void StartSodium() {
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

bool PasswordMatches(const std::string& hash, std::string_view password) {
  StartSodium();
  if (StartsWith(hash, "$argon2id$") || StartsWith(hash, "$argon2i$")) {
    const HashSlot slot;
    return Argon2Matches(hash, password);
  }
  if (StartsWith(hash, "$2y$") || StartsWith(hash, "$2a$") || StartsWith(hash, "$2b$")) {
    const HashSlot slot;
    return BcryptMatches(hash, password);
  }
  if (StartsWith(hash, "$P$") || StartsWith(hash, "$H$")) return PhpassMatches(hash, password);
  return false;
}

}  // namespace brv::service
