// The service's password check over hashes of every form it knows: the
// input picks a form, then gives the hash's text after the form's prefix and
// a password. A hash whose declared cost is above a small bound is left out,
// so that each input takes milliseconds; everything else in a hash may be
// anything. A check never throws but for HashesBusy, and a portable phpass
// hash made by the service matches its own password and no other.
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "server/password.h"
#include "server/phpass.h"

namespace {

// The number written at the start of text (digits only): -1 when there is
// none, LONG_MAX when it is larger.
long LeadingNumber(std::string_view text) {
  long value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc::result_out_of_range ? LONG_MAX : value;
}

// The number after name (as "m=") in the hash's parameters, or -1.
long Parameter(std::string_view hash, std::string_view name) {
  const std::size_t at = hash.find(name);
  return at == std::string_view::npos ? -1 : LeadingNumber(hash.substr(at + name.size()));
}

bool CheapArgon2(std::string_view hash) {
  return Parameter(hash, "m=") <= 256 && Parameter(hash, "t=") <= 4 && Parameter(hash, "p=") <= 4;
}

bool CheapBcrypt(std::string_view hash) { return LeadingNumber(hash.substr(4)) <= 6; }

bool CheapPhpass(std::string_view hash) {
  static constexpr std::string_view kAlphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  return hash.size() < 4 || kAlphabet.find(hash[3]) <= 12;
}

struct Form {
  std::string_view prefix;
  bool (*cheap)(std::string_view hash);
};

constexpr Form kForms[] = {
    {"$argon2id$", CheapArgon2}, {"$argon2i$", CheapArgon2}, {"$2y$", CheapBcrypt}, {"$2a$", CheapBcrypt},
    {"$2b$", CheapBcrypt},       {"$P$", CheapPhpass},       {"$H$", CheapPhpass},
};

// Judged by the form the hash has, whichever form the input picked.
bool Cheap(std::string_view hash) {
  for (const Form& form : kForms)
    if (hash.substr(0, form.prefix.size()) == form.prefix) return form.cheap(hash);
  return true;
}

void CheckPhpassRoundTrip(const std::string& hash, std::string_view password) {
  const auto made = brv::service::PhpassHash(hash, password);
  if (!made) return;
  BRV_FUZZ_CHECK(brv::service::PasswordMatches(*made, password));
  BRV_FUZZ_CHECK(!brv::service::PasswordMatches(*made, std::string(password) + "x"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brv::fuzz::FuzzInput input(data, size);
  // One more choice than there are forms: the text alone, of any form.
  const std::size_t choice = input.Byte() % (std::size(kForms) + 1);
  const std::string_view prefix = choice < std::size(kForms) ? kForms[choice].prefix : "";
  // A string, as the service always passes one: an empty view of nothing
  // would hand libsodium a null pointer, which the service never does.
  const std::string password(input.Text());
  const std::string hash = std::string(prefix) + std::string(input.Rest());
  if (!Cheap(hash)) return 0;
  brv::service::PasswordMatches(hash, password);
  CheckPhpassRoundTrip(hash, password);
  return 0;
}
