#pragma once
// The service's own password hashes: libsodium's Argon2id strings. A site's
// accounts may hold any hash a web site commonly stores (password_schemes.h).
// The service never keeps a password itself.
#include <string>
#include <string_view>

namespace brv::service {

// Starts libsodium once; every use of it goes through here first. Throws
// std::runtime_error when it cannot start.
void StartSodium();

// A new hash of password (its Windows-1251 bytes, as the launcher sends them).
// Takes a hash slot (hash_slots.h). Throws std::runtime_error when libsodium
// cannot start or runs out of memory.
std::string HashPassword(std::string_view password);

// True when password matches an Argon2 hash ("$argon2id$", "$argon2i$").
bool Argon2Matches(const std::string& hash, std::string_view password);

// True when password matches hash, of any form that a prefix names
// (PasswordMatches of password_schemes.h with the scheme the hash names).
bool PasswordMatches(const std::string& hash, std::string_view password);

}  // namespace brv::service
