#pragma once
// Password hashes made by PHP's password_hash (php-cli), as a web site makes them.
#include <string>

namespace brv::test {

// algorithm: a PHP constant name ("PASSWORD_BCRYPT", "PASSWORD_ARGON2ID",
// "PASSWORD_ARGON2I"), made with the lowest costs PHP and libsodium accept so
// that tests stay fast (the form is the same at every cost). Fails the test
// when php cannot make the hash.
std::string PhpPasswordHash(const std::string& password, const std::string& algorithm);

}  // namespace brv::test
