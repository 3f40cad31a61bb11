#pragma once
// The password hashes that web sites store, one row per scheme: its name in
// the site's settings (password_scheme), how its hashes are recognised when
// the settings say "auto", how a password is checked against one, and what a
// check costs. The service's own accounts hold Argon2id hashes (password.h).
//
// A check is given the stored password as the site keeps it: the hash, the
// salt where the scheme keeps it in a column of its own (salt_column), and
// the account's name where the scheme mixes it in (SMF). Every comparison of
// a made and a stored hash takes a time that does not depend on where they
// differ.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace brv::service {

// A password longer than this (in bytes, as hashed) matches nothing and is
// never hashed; phpass refuses such passwords too.
inline constexpr std::size_t kLongestPassword = 4096;

struct StoredPassword {
  std::string hash;
  std::string salt;  // the salt column's value; empty when the scheme has none
  std::string name;  // the account's name as the site stores it (UTF-8)
};

enum class HashCost {
  Fast,  // a few digests: checked at once
  Slow,  // costly by design: checked only in a hash slot (hash_slots.h)
};

// Where a scheme finds its salt.
enum class SaltPlace {
  InHash,      // inside the hash itself, or no salt at all
  Column,      // in the salt column, which the settings must name
  MaybeColumn, // in the salt column when it has one; a hash without salt otherwise
};

struct PasswordScheme {
  std::string_view name;
  // The prefixes that tell the scheme's hashes apart under "auto" (a hash of
  // a named scheme must have one too); none for a scheme whose hashes have no
  // form of their own (hex digests), which only its name selects.
  std::array<std::string_view, 3> prefixes;
  // True when password matches stored. Never throws for a malformed hash:
  // such a hash matches nothing.
  bool (*matches)(const StoredPassword& stored, std::string_view password);
  HashCost cost;
  SaltPlace salt;
  // A hash of this scheme at its usual cost that no known password matches:
  // the check for an unknown name until an account of the site was found.
  StoredPassword decoy;
};

// Every scheme, in the order "auto" tries the prefixes.
std::span<const PasswordScheme> PasswordSchemes();

// The scheme of that name, or nullptr for "auto" and for an unknown name
// (KnownSchemeName tells them apart).
const PasswordScheme* PasswordSchemeNamed(std::string_view name);
bool KnownSchemeName(std::string_view name);

// The scheme with a prefix that starts hash, or nullptr.
const PasswordScheme* RecognisedScheme(std::string_view hash);

// True when password matches stored under scheme (nullptr: the scheme that
// the hash's prefix names; no known prefix matches nothing). A password above
// kLongestPassword matches nothing and costs nothing; a slow scheme's check
// holds a hash slot and throws HashesBusy when none frees in time.
bool PasswordMatches(const PasswordScheme* scheme, const StoredPassword& stored, std::string_view password);

}  // namespace brv::service
