/*
 * Rebuilds a stored phpass or Drupal 7 hash from a candidate password, so that a caller can
 * compare the result with the stored text. The two public functions check the prefix and choose
 * the digest and total length; PortableHash reads cost and salt from the stored hash, Rounds
 * repeats the digest and Encode64 writes the last one as text. A wrong prefix, length or cost
 * gives nothing before a digest is made.
 */
#include "server/phpass.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "server/digests.h"

namespace brv::service {
namespace {

constexpr std::string_view kAlphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kSettingLength = 12;  // the prefix, the cost letter, eight salt characters

// phpass's encode64: little-endian groups of three bytes, six bits at a time.
std::string Encode64(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint32_t value = static_cast<unsigned char>(bytes[i++]);
    out += kAlphabet[value & 0x3f];
    if (i < bytes.size()) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 8;
    out += kAlphabet[(value >> 6) & 0x3f];
    // A last group of one byte ends here with two characters: 0xFF alone gives "z1" (63, then 3).
    // MD5's 16 bytes become 5 * 4 + 2 = 22 characters.
    if (i++ >= bytes.size()) break;
    if (i < bytes.size()) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    out += kAlphabet[(value >> 12) & 0x3f];
    if (i++ >= bytes.size()) break;
    out += kAlphabet[(value >> 18) & 0x3f];
  }
  return out;
}

// 2^costLog2 rounds of the digest over the previous digest and the password,
// with one context for all of them.
std::string Rounds(const EVP_MD* algorithm, std::string_view salt, std::string_view password, std::size_t costLog2) {
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const auto round = [&](const void* first, std::size_t firstSize) {
    if (!context || EVP_DigestInit_ex(context.get(), algorithm, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), first, firstSize) != 1 ||
        EVP_DigestUpdate(context.get(), password.data(), password.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
      throw std::runtime_error("libcrypto cannot make a digest");
  };
  round(salt.data(), salt.size());
  // The digest is read in full before the final step overwrites it. Cost letter B has index 13, so
  // 8192 rounds follow the salted one.
  for (std::size_t done = 0, rounds = std::size_t{1} << costLog2; done < rounds; ++done) round(digest, length);
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::optional<std::string> PortableHash(std::string_view hash, std::string_view password, const EVP_MD* algorithm,
                                        std::size_t hashLength) {
  // Must come first: reading the cost letter and the salt relies on this length.
  if (hash.size() != hashLength) return std::nullopt;
  const std::size_t costLog2 = kAlphabet.find(hash[3]);
  // phpass and Drupal accept 2^7 to 2^30 rounds.
  if (costLog2 == std::string_view::npos || costLog2 < 7 || costLog2 > 30) return std::nullopt;
  const std::string encoded = Encode64(Rounds(algorithm, hash.substr(4, 8), password, costLog2));
  // MD5 fills the length exactly (12 + 22 = 34); SHA-512 gives 12 + 86 = 98 characters, of which
  // 55 stay.
  return (std::string(hash.substr(0, kSettingLength)) + encoded).substr(0, hashLength);
}

}  // namespace

std::optional<std::string> PhpassHash(std::string_view hash, std::string_view password) {
  if (hash.substr(0, 3) != "$P$" && hash.substr(0, 3) != "$H$") return std::nullopt;
  return PortableHash(hash, password, EVP_md5(), 34);
}

std::optional<std::string> DrupalHash(std::string_view hash, std::string_view password) {
  if (hash.substr(0, 3) != "$S$") return std::nullopt;
  return PortableHash(hash, password, EVP_sha512(), 55);
}

}  // namespace brv::service
