#pragma once
// Password hashes in libsodium's string form (Argon2id with its salt and
// limits); the service never keeps a password itself.
#include <string>
#include <string_view>

namespace brv::service {

// Starts libsodium once; every use of it goes through here first. Throws
// std::runtime_error when it cannot start.
void StartSodium();

// A new hash of password (its Windows-1251 bytes, as the launcher sends them).
// Throws std::runtime_error when libsodium cannot start or runs out of memory.
std::string HashPassword(std::string_view password);

// True when password matches hash; false for a wrong password or a hash that
// is not in libsodium's string form. Hashing and checking take a hash slot
// (hash_slots.h) and throw HashesBusy when none frees in time.
bool PasswordMatches(const std::string& hash, std::string_view password);

}  // namespace brv::service
