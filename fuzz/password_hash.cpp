// The service's password check over hashes of every scheme it knows (the
// list of password_schemes.h): the input picks a scheme and one of its
// prefixes, then gives a password, the salt column, the account's name and
// the hash's text after the prefix. A hash whose declared cost is above a
// small bound is left out, so that each input takes milliseconds; everything
// else in a hash may be anything. What it holds: a check never throws (but
// HashesBusy, which one thread never meets); "auto" checks a hash as the
// scheme its prefix names does; a fast scheme's decoy matches no password;
// a password longer than the longest matches nothing; and a phpass or
// Drupal hash made by the service matches its own password and no other.
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/password_schemes.h"
#include "server/phpass.h"

namespace {

using brv::service::PasswordScheme;
using brv::service::StoredPassword;

// The number written at the start of text (digits only): -1 when there is
// none, LONG_MAX when it is larger.
long LeadingNumber(std::string_view text) {
  long value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc::result_out_of_range ? LONG_MAX : value;
}

// The number after name (as "m=") in the hash, or -1.
long Parameter(std::string_view hash, std::string_view name) {
  const std::size_t at = hash.find(name);
  return at == std::string_view::npos ? -1 : LeadingNumber(hash.substr(at + name.size()));
}

// The cost letter after the prefix of phpass and Drupal 7 hashes: the log2
// of the rounds, in phpass's alphabet.
long CostLetter(std::string_view hash) {
  static constexpr std::string_view kAlphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  return hash.size() > 3 ? static_cast<long>(kAlphabet.find(hash[3])) : -1;
}

bool CheapArgon2(std::string_view hash) {
  return Parameter(hash, "m=") <= 256 && Parameter(hash, "t=") <= 4 && Parameter(hash, "p=") <= 4;
}
bool CheapBcrypt(std::string_view hash) { return LeadingNumber(hash.substr(4)) <= 6; }
bool CheapCostLetter(std::string_view hash) { return CostLetter(hash) <= 12; }
bool CheapShaCrypt(std::string_view hash) { return Parameter(hash, "rounds=") <= 10000; }
bool FixedCost(std::string_view) { return true; }

bool CheapWordPress(std::string_view hash);

// How the target bounds the declared cost of the slow schemes' hashes, by
// prefix.
struct CostBound {
  std::string_view prefix;
  bool (*cheap)(std::string_view hash);
};

constexpr CostBound kCostBounds[] = {
    {"$argon2id$", CheapArgon2}, {"$argon2i$", CheapArgon2},   {"$2y$", CheapBcrypt},  {"$2a$", CheapBcrypt},
    {"$2b$", CheapBcrypt},       {"$P$", CheapCostLetter},     {"$H$", CheapCostLetter}, {"$wp$", CheapWordPress},
    {"$S$", CheapCostLetter},    {"$1$", FixedCost},           {"$5$", CheapShaCrypt}, {"$6$", CheapShaCrypt},
};

const CostBound* BoundFor(std::string_view hash) {
  for (const CostBound& bound : kCostBounds)
    if (hash.substr(0, bound.prefix.size()) == bound.prefix) return &bound;
  return nullptr;
}

bool Cheap(std::string_view hash) {
  const CostBound* bound = BoundFor(hash);
  return !bound || bound->cheap(hash);
}

// WordPress's "$wp" goes before a hash that crypt reads, which may name any
// of its methods, costly ones (scrypt, yescrypt) among them: only a form
// bounded here is taken.
bool CheapWordPress(std::string_view hash) {
  const std::string_view inner = hash.substr(3);
  const CostBound* bound = BoundFor(inner);
  return bound && bound->cheap(inner);
}

// A slow scheme without a form of its own, or with a prefix the target does
// not bound, could cost seconds an input: such a scheme, added to the
// service, stops the target at once.
bool EverySlowSchemeBounded() {
  for (const PasswordScheme& scheme : brv::service::PasswordSchemes()) {
    if (scheme.cost != brv::service::HashCost::Slow) continue;
    if (scheme.prefixes[0].empty()) return false;
    for (const std::string_view prefix : scheme.prefixes)
      if (!prefix.empty() && !BoundFor(prefix)) return false;
  }
  return true;
}

bool Matches(const PasswordScheme* scheme, const StoredPassword& stored, std::string_view password) {
  return brv::service::PasswordMatches(scheme, stored, password);
}

void CheckMadeHash(std::optional<std::string> made, const StoredPassword& stored, std::string_view password) {
  if (!made || !Cheap(*made)) return;
  const StoredPassword own{*made, stored.salt, stored.name};
  BRV_FUZZ_CHECK(Matches(nullptr, own, password));
  BRV_FUZZ_CHECK(!Matches(nullptr, own, std::string(password) + "x"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brv::service;
  static const bool kBounded = EverySlowSchemeBounded();
  BRV_FUZZ_CHECK(kBounded);
  brv::fuzz::FuzzInput input(data, size);
  const auto schemes = PasswordSchemes();
  const PasswordScheme& scheme = schemes[input.Byte() % schemes.size()];
  const std::string_view prefix = scheme.prefixes[input.Byte() % scheme.prefixes.size()];
  // Strings, as the service always passes them: an empty view of nothing
  // would hand the digests a null pointer, which the service never does.
  const std::string password(input.Text());
  StoredPassword stored;
  stored.salt = input.Text();
  stored.name = input.Text();
  stored.hash = std::string(prefix) + std::string(input.Rest());
  if (!Cheap(stored.hash)) return 0;

  Matches(&scheme, stored, password);
  const PasswordScheme* named = RecognisedScheme(stored.hash);
  BRV_FUZZ_CHECK(Matches(nullptr, stored, password) == (named && Matches(named, stored, password)));
  if (scheme.cost == HashCost::Fast) BRV_FUZZ_CHECK(!Matches(&scheme, scheme.decoy, password));
  BRV_FUZZ_CHECK(!Matches(&scheme, stored, std::string(kLongestPassword + 1, 'p')));
  CheckMadeHash(PhpassHash(stored.hash, password), stored, password);
  CheckMadeHash(DrupalHash(stored.hash, password), stored, password);
  return 0;
}
