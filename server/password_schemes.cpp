/*
 * Checks a password against a stored hash in any of the forms listed in kSchemes. Each row ties a
 * name and its prefixes to a function that makes the hash again from the password and compares it
 * with the stored one. PasswordMatches is the way in: it picks the row, by the caller's choice or
 * by prefix, checks that the hash fits it, and takes a hash slot for the slow ones. The matching
 * functions rely on those checks, so they should not be called around it.
 */
#include "server/password_schemes.h"

#include <algorithm>
#include <array>

#include "server/crypt_hash.h"
#include "server/digests.h"
#include "server/hash_slots.h"
#include "server/password.h"
#include "server/php_serialized.h"
#include "server/phpass.h"

namespace brv::service {
namespace {

// These three give lower-case hex, not raw bytes. The nested schemes below hash that text again,
// and SameHex needs its first argument in lower case.
std::string Md5(std::string_view text) { return DigestHex(Digest::Md5, text); }
std::string Sha1(std::string_view text) { return DigestHex(Digest::Sha1, text); }
std::string Sha256(std::string_view text) { return DigestHex(Digest::Sha256, text); }

bool Argon2(const StoredPassword& stored, std::string_view password) { return Argon2Matches(stored.hash, password); }

bool Crypt(const StoredPassword& stored, std::string_view password) { return CryptMatches(stored.hash, password); }

// The stored hash is passed in as the source of the settings, and the result is compared with it
// whole. An empty result is no match.
bool Phpass(const StoredPassword& stored, std::string_view password) {
  const auto made = PhpassHash(stored.hash, password);
  return made && SameBytes(*made, stored.hash);
}

bool Drupal7(const StoredPassword& stored, std::string_view password) {
  const auto made = DrupalHash(stored.hash, password);
  return made && SameBytes(*made, stored.hash);
}

// "$wp" + bcrypt of base64(HMAC-SHA384 of the password, key "wp-sha384"):
// the bcrypt input stays within its 72 bytes whatever the password's length.
bool WordPress(const StoredPassword& stored, std::string_view password) {
  // Dropping 3 characters leaves the "$" that opens the bcrypt part: "$wp$2y$10$..." becomes
  // "$2y$10$...". The 48 bytes of the HMAC become 64 base-64 characters, which also keeps zero
  // bytes out of the bcrypt input.
  return CryptMatches(stored.hash.substr(3), Base64(HmacSha384("wp-sha384", password)));
}

// "$SHA$" + salt + "$" + hex(sha256(hex(sha256(password)) + salt)).
bool AuthMe(const StoredPassword& stored, std::string_view password) {
  const std::string_view hash = stored.hash;
  // 5 is the length of "$SHA$", so the search starts at the salt. In "$SHA$ab$..." the next "$" is
  // at 7 and the salt is the 7 - 5 = 2 characters "ab".
  const auto dollar = hash.find('$', 5);
  if (dollar == std::string_view::npos) return false;
  return SameHex(Sha256(Sha256(password) + std::string(hash.substr(5, dollar - 5))), hash.substr(dollar + 1));
}

// The outer MD5 runs over the 32 hex digits of the inner one, not over its 16 bytes.
bool Dle(const StoredPassword& stored, std::string_view password) { return SameHex(Md5(Md5(password)), stored.hash); }

bool MyBb(const StoredPassword& stored, std::string_view password) {
  // Salt and password are each hashed to hex first, so the outer MD5 takes 64 characters, the
  // salt's half in front.
  return SameHex(Md5(Md5(stored.salt) + Md5(password)), stored.hash);
}

bool VBulletin(const StoredPassword& stored, std::string_view password) {
  // Here the salt is used as it is stored and follows the password's hex digest; the order decides
  // the result.
  return SameHex(Md5(Md5(password) + stored.salt), stored.hash);
}

// The serialized data holds the hash, its salt and the digest, sha256 or sha1.
bool XenForo1(const StoredPassword& stored, std::string_view password) {
  const auto data = ParsePhpStringArray(stored.hash);
  // Data that does not parse or lacks a key is no match. The check must come before the at()
  // calls, which throw for a missing key.
  if (!data || !data->count("hash") || !data->count("salt") || !data->count("hashFunc")) return false;
  const std::string& function = data->at("hashFunc");
  // Any other name is refused here, because the choice below would take it for sha1.
  if (function != "sha256" && function != "sha1") return false;
  // One function serves both rounds: the inner digest's hex text is joined with the salt and
  // hashed again.
  const auto digest = function == "sha256" ? Sha256 : Sha1;
  return SameHex(digest(digest(password) + data->at("salt")), data->at("hash"));
}

// hex(md5(password + salt)) + ":" + salt; without a salt, a bare MD5.
bool Joomla(const StoredPassword& stored, std::string_view password) {
  const std::string_view hash = stored.hash;
  // Without a colon, npos is cut to the size of the hash. The salt is then empty and the whole
  // text is the digest, which leaves a plain MD5 of the password. In "ab:cd" the colon is at 2 and
  // the salt starts at 3.
  const auto colon = std::min(hash.find(':'), hash.size());
  const std::string_view salt = hash.substr(std::min(colon + 1, hash.size()));
  return SameHex(Md5(std::string(password) + std::string(salt)), hash.substr(0, colon));
}

// The stored name in lower case (ASCII letters, as PHP's strtolower), then the password.
bool Smf(const StoredPassword& stored, std::string_view password) {
  std::string name = stored.name;
  // Only A to Z change, whatever the locale; bytes of other alphabets go into the hash as stored.
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return SameHex(Sha1(name + std::string(password)), stored.hash);
}

// PunBB 1.3 and later salt; PunBB 1.2 and FluxBB keep a bare SHA-1.
bool PunBb(const StoredPassword& stored, std::string_view password) {
  // An empty salt chooses the bare form, so an account whose salt was lost is checked as an
  // unsalted one. With a salt, it goes before the hex digest of the password, not before the
  // password itself.
  const std::string made = stored.salt.empty() ? Sha1(password) : Sha1(stored.salt + Sha1(password));
  return SameHex(made, stored.hash);
}

bool BareMd5(const StoredPassword& stored, std::string_view password) { return SameHex(Md5(password), stored.hash); }
bool BareSha1(const StoredPassword& stored, std::string_view password) { return SameHex(Sha1(password), stored.hash); }
bool BareSha256(const StoredPassword& stored, std::string_view password) {
  return SameHex(Sha256(password), stored.hash);
}

bool Md5SaltFirst(const StoredPassword& stored, std::string_view password) {
  // Salt and password are joined with nothing between them and hashed once. Md5SaltLast differs
  // only in the order, so a site set to the wrong one of the two refuses right passwords.
  return SameHex(Md5(stored.salt + std::string(password)), stored.hash);
}

bool Md5SaltLast(const StoredPassword& stored, std::string_view password) {
  return SameHex(Md5(std::string(password) + stored.salt), stored.hash);
}

using enum HashCost;
using enum SaltPlace;

// The decoys are hashes of random texts that were then forgotten, each at the
// cost its software uses by default.
const PasswordScheme kSchemes[] = {
    {"argon2", {"$argon2id$", "$argon2i$"}, Argon2, Slow, InHash,
     {"$argon2id$v=19$m=65536,t=4,p=1$Ynl4ZlVxV1NTZkdaLlpsLw$YeZySf7YXtG9p1aIVheWqHaQ8AZSgyqylk7xi4xY3JY", {}, {}}},
    {"bcrypt", {"$2y$", "$2a$", "$2b$"}, Crypt, Slow, InHash,
     {"$2y$10$OOZrCZSMmyFyhAYUPD90uOWGTvKgHoVth9D552xjyGTEEBwMbM2w6", {}, {}}},
    {"phpass", {"$P$", "$H$"}, Phpass, Slow, InHash, {"$P$BdC7yYc0Aq8BK0qDJ2.wTx4QDm7oGk.", {}, {}}},
    {"wordpress", {"$wp$"}, WordPress, Slow, InHash,
     {"$wp$2y$10$oRtqylJE6CEo3gjRvcbpYO0yRxbGwBnkydVIlJNSPYXdU0U4Ov.lG", {}, {}}},
    {"drupal7", {"$S$"}, Drupal7, Slow, InHash, {"$S$DfSgV2l1Q3rS.vY5xv2mAP3mWyFy7PN5tQ3Lg.XcJ8mBVvWN5n9Q", {}, {}}},
    {"md5crypt", {"$1$"}, Crypt, Slow, InHash, {"$1$3b893790$aMBFlEawRv5nj4FvVjmAG1", {}, {}}},
    {"sha256crypt", {"$5$"}, Crypt, Slow, InHash, {"$5$NMLWfRwKyOVxsM1k$dBJkOxS1vQJRPJ2usekTCSmX.bn2HKTCfCzlMJ1abY5", {}, {}}},
    {"sha512crypt", {"$6$"}, Crypt, Slow, InHash,
     {"$6$NMLWfRwKyOVxsM1k$5fIdGUFMGwomZYT4JTnnri9JDYaqz.JTfEl9Et205L6dqTmLz5uddcwiQQzjrrM0VMSbY39EYFyOTbZZHhK.C.", {}, {}}},
    {"authme-sha256", {"$SHA$"}, AuthMe, Fast, InHash,
     {"$SHA$3a34ade26036ccf1$457eb36805e2281816aebbf6127adfb8f7ee09bc177faa4694ed527145434461", {}, {}}},
    {"dle", {}, Dle, Fast, InHash, {"de8a66980ca1361f7609cd61a9d8fc2d", {}, {}}},
    {"mybb", {}, MyBb, Fast, Column, {"de8a66980ca1361f7609cd61a9d8fc2d", "3a34ade2", {}}},
    {"vbulletin", {}, VBulletin, Fast, Column, {"de8a66980ca1361f7609cd61a9d8fc2d", "3a34ade26036ccf1c59ebadf2a97b9", {}}},
    {"xenforo1", {}, XenForo1, Fast, InHash,
     {"a:3:{s:4:\"hash\";s:64:\"457eb36805e2281816aebbf6127adfb8f7ee09bc177faa4694ed527145434461\";s:4:\"salt\";s:32:"
      "\"3a34ade26036ccf1c59ebadf2a97b9ed\";s:8:\"hashFunc\";s:6:\"sha256\";}",
      {}, {}}},
    {"joomla", {}, Joomla, Fast, InHash, {"de8a66980ca1361f7609cd61a9d8fc2d:3a34ade26036ccf1c59ebadf2a97b9ed", {}, {}}},
    {"smf", {}, Smf, Fast, InHash, {"0692e71591dfa734c7c62c348ac419ff3988592b", {}, "decoy"}},
    {"punbb", {}, PunBb, Fast, MaybeColumn, {"0692e71591dfa734c7c62c348ac419ff3988592b", "3a34ade26036", {}}},
    {"md5", {}, BareMd5, Fast, InHash, {"de8a66980ca1361f7609cd61a9d8fc2d", {}, {}}},
    {"sha1", {}, BareSha1, Fast, InHash, {"0692e71591dfa734c7c62c348ac419ff3988592b", {}, {}}},
    {"sha256", {}, BareSha256, Fast, InHash, {"457eb36805e2281816aebbf6127adfb8f7ee09bc177faa4694ed527145434461", {}, {}}},
    {"md5-salt-password", {}, Md5SaltFirst, Fast, Column, {"de8a66980ca1361f7609cd61a9d8fc2d", "3a34ade2", {}}},
    {"md5-password-salt", {}, Md5SaltLast, Fast, Column, {"de8a66980ca1361f7609cd61a9d8fc2d", "3a34ade2", {}}},
};

// True when hash has one of the scheme's prefixes.
bool HasPrefixOf(const PasswordScheme& scheme, std::string_view hash) {
  // Rows fill only the prefix places they need and the others stay empty. An empty prefix would
  // equal the start of any hash, so it must be skipped.
  return std::any_of(scheme.prefixes.begin(), scheme.prefixes.end(), [&](std::string_view prefix) {
    return !prefix.empty() && hash.substr(0, prefix.size()) == prefix;
  });
}

// Rows fill their prefixes from the first place on, so an empty first one means that the scheme
// has none. Such a scheme, "dle" for example, is used only when the caller passes it.
bool Recognisable(const PasswordScheme& scheme) { return !scheme.prefixes[0].empty(); }

}  // namespace

// The span and the pointers returned below refer to the static table, so they stay valid while the
// program runs and nobody frees them.
std::span<const PasswordScheme> PasswordSchemes() { return kSchemes; }

const PasswordScheme* PasswordSchemeNamed(std::string_view name) {
  for (const PasswordScheme& scheme : kSchemes)
    if (scheme.name == name) return &scheme;
  return nullptr;
}

// "auto" has no row: PasswordSchemeNamed gives null for it, which PasswordMatches takes as the
// order to go by the prefix. A caller that must tell "auto" from an unknown name therefore asks
// here first.
bool KnownSchemeName(std::string_view name) { return name == "auto" || PasswordSchemeNamed(name); }

const PasswordScheme* RecognisedScheme(std::string_view hash) {
  // No prefix in the table is the start of another ("$S$" and "$SHA$" part at the third
  // character), so the order of the rows does not matter. A new prefix should keep to this, since
  // the first fit wins. A bare hex digest fits none and gives null.
  for (const PasswordScheme& scheme : kSchemes)
    if (HasPrefixOf(scheme, hash)) return &scheme;
  return nullptr;
}

bool PasswordMatches(const PasswordScheme* scheme, const StoredPassword& stored, std::string_view password) {
  // Too long a password is refused before any hashing, so it costs neither processor time nor a
  // slot.
  if (password.size() > kLongestPassword) return false;
  if (!scheme) scheme = RecognisedScheme(stored.hash);
  // A scheme chosen by name must still fit the hash: "bcrypt" with a "$P$" hash is no match.
  // WordPress and AuthMe cut at fixed places and count on their prefix being there. Schemes
  // without a prefix pass this test with any text and leave the refusal to the comparison.
  if (!scheme || (Recognisable(*scheme) && !HasPrefixOf(*scheme, stored.hash))) return false;
  // Fast schemes return before the slot is taken, so they never wait behind the costly ones.
  if (scheme->cost == HashCost::Fast) return scheme->matches(stored, password);
  // The slot is held until matches has returned. When none frees in time the constructor throws
  // HashesBusy, so a busy service is not mistaken for a wrong password.
  const HashSlot slot;
  return scheme->matches(stored, password);
}

}  // namespace brv::service
