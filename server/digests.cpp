/*
 * Wraps libcrypto's digest, HMAC and base-64 calls so that callers pass and get plain string
 * bytes, and compares the results. DigestHex is DigestBytes passed through Hex, and SameHex lowers
 * the stored text before it ends in SameBytes. Nothing is shared between calls, and a digest or
 * HMAC that libcrypto refuses becomes a std::runtime_error.
 */
#include "server/digests.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <stdexcept>

namespace brv::service {
namespace {

const EVP_MD* Algorithm(Digest digest) {
  switch (digest) {
    case Digest::Md5: return EVP_md5();
    case Digest::Sha1: return EVP_sha1();
    case Digest::Sha256: return EVP_sha256();
    case Digest::Sha512: return EVP_sha512();
  }
  return nullptr;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // The byte must be unsigned: where char is signed, 0xAF would be negative and byte >> 4 would
  // index before kDigits. As it is, 0xAF gives 10 and 15, "af".
  for (const unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

}  // namespace

std::string DigestBytes(Digest digest, std::string_view text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), out, &length, Algorithm(digest), nullptr) != 1)
    throw std::runtime_error("libcrypto cannot make a digest");
  // The length is passed because a raw digest may hold zero bytes, at which a C string would end.
  return std::string(reinterpret_cast<const char*>(out), length);
}

std::string DigestHex(Digest digest, std::string_view text) { return Hex(DigestBytes(digest, text)); }

std::string HmacSha384(std::string_view key, std::string_view text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha384(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
            text.size(), out, &length))
    throw std::runtime_error("libcrypto cannot make an HMAC");
  return std::string(reinterpret_cast<const char*>(out), length);
}

std::string Base64(std::string_view bytes) {
  // Four characters for each three bytes begun, plus one for the NUL that EVP_EncodeBlock writes:
  // 48 bytes need 64 + 1. The resize below drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

bool SameBytes(std::string_view a, std::string_view b) {
  // Sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool SameHex(std::string_view made, std::string_view stored) {
  std::string lower(stored);
  // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61). Only stored is lowered, so made must
  // already be lower-case, as Hex writes it.
  for (char& c : lower) c = static_cast<char>(c | ((c >= 'A' && c <= 'F') ? 0x20 : 0));
  return SameBytes(made, lower);
}

}  // namespace brv::service
