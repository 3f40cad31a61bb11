/*
 * Computes the portable phpass hash of a password under the setting of an existing hash, so that a
 * caller can compare the two texts. PhpassHash checks the form, reads cost and salt, repeats Md5Of
 * and appends the digest, written by Encode64, to the unchanged setting.
 */
#include "server/phpass.h"

#include "codec/md5.h"

namespace brv::service {
namespace {

constexpr std::string_view kAlphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kSettingLength = 12;  // "$P$", the cost letter, eight salt characters
constexpr std::size_t kHashLength = 34;     // the setting and 22 characters of digest

// phpass's encode64: little-endian groups of three bytes, six bits at a time.
std::string Encode64(const codec::Md5Digest& digest) {
  std::string out;
  std::size_t i = 0;
  // Sixteen bytes make five groups of four characters, and the last byte alone adds two: 22 in
  // all.
  while (i < digest.size()) {
    std::uint32_t value = digest[i++];
    out += kAlphabet[value & 0x3f];
    if (i < digest.size()) value |= static_cast<std::uint32_t>(digest[i]) << 8;
    out += kAlphabet[(value >> 6) & 0x3f];
    if (i++ >= digest.size()) break;
    if (i < digest.size()) value |= static_cast<std::uint32_t>(digest[i]) << 16;
    out += kAlphabet[(value >> 12) & 0x3f];
    if (i++ >= digest.size()) break;
    out += kAlphabet[(value >> 18) & 0x3f];
  }
  return out;
}

codec::Md5Digest Md5Of(std::string_view first, std::string_view second) {
  codec::Md5Context context;
  codec::Md5Init(context);
  codec::Md5Update(context, first.data(), first.size());
  codec::Md5Update(context, second.data(), second.size());
  return codec::Md5Final(context);
}

}  // namespace

std::optional<std::string> PhpassHash(std::string_view hash, std::string_view password) {
  if (hash.size() != kHashLength || (hash.substr(0, 3) != "$P$" && hash.substr(0, 3) != "$H$")) return std::nullopt;
  // The letter's place in the alphabet is the exponent: "B" is at 13, which means 8192 rounds.
  const std::size_t costLog2 = kAlphabet.find(hash[3]);
  // phpass itself accepts 2^7 to 2^30 rounds.
  if (costLog2 == std::string_view::npos || costLog2 < 7 || costLog2 > 30) return std::nullopt;
  const std::string_view salt = hash.substr(4, 8);
  codec::Md5Digest digest = Md5Of(salt, password);
  // This looks into digest itself, so each round reads what the round before stored there.
  const std::string_view bytes(reinterpret_cast<const char*>(digest.data()), digest.size());
  for (std::size_t round = 0, rounds = std::size_t{1} << costLog2; round < rounds; ++round)
    digest = Md5Of(bytes, password);
  return std::string(hash.substr(0, kSettingLength)) + Encode64(digest);
}

}  // namespace brv::service
