#pragma once
// Password hashes. The service makes libsodium's Argon2id strings for its own
// accounts; a site's accounts may hold any hash a web site commonly stores,
// told apart by its own form:
//   $argon2id$..., $argon2i$...   Argon2 (PHP's password_hash, libsodium)
//   $2y$..., $2a$..., $2b$...      bcrypt (PHP's password_hash)
//   $P$..., $H$...                 portable phpass (iterated MD5)
// The service never keeps a password itself.
#include <string>
#include <string_view>

namespace brv::service {

// Starts libsodium once; every use of it goes through here first. Throws
// std::runtime_error when it cannot start.
void StartSodium();

// A new hash of password (its Windows-1251 bytes, as the launcher sends them).
// Throws std::runtime_error when libsodium cannot start or runs out of memory.
std::string HashPassword(std::string_view password);

// True when password matches hash; false for a wrong password or a hash of no
// form above. Hashing and checking a bcrypt or Argon2 hash take a hash slot
// (hash_slots.h) and throw HashesBusy when none frees in time.
bool PasswordMatches(const std::string& hash, std::string_view password);

}  // namespace brv::service
