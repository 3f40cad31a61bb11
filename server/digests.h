#pragma once
// The message digests that site password schemes are built from, through
// OpenSSL's libcrypto, and the comparison they end in.
#include <string>
#include <string_view>

namespace brv::service {

enum class Digest { Md5, Sha1, Sha256, Sha512 };

// The digest of text as raw bytes, and as lower-case hex.
std::string DigestBytes(Digest digest, std::string_view text);
std::string DigestHex(Digest digest, std::string_view text);
// HMAC-SHA384 of text under key, as raw bytes.
std::string HmacSha384(std::string_view key, std::string_view text);
// Standard base-64 with padding, as PHP's base64_encode writes it.
std::string Base64(std::string_view bytes);

// True when a and b are the same bytes, in a time that depends only on their
// lengths.
bool SameBytes(std::string_view a, std::string_view b);
// The same for a hex text, whatever the letter case of stored.
bool SameHex(std::string_view made, std::string_view stored);

}  // namespace brv::service
