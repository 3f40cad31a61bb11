#pragma once
// The hashes that libxcrypt's crypt checks: bcrypt ("$2y$", "$2a$", "$2b$"),
// md5crypt ("$1$"), sha256crypt ("$5$") and sha512crypt ("$6$").
#include <string>
#include <string_view>

namespace brv::service {

// True when password matches hash. A password is a C string there: one
// holding a zero byte matches nothing, as does a hash crypt cannot read.
bool CryptMatches(const std::string& hash, std::string_view password);

}  // namespace brv::service
