#pragma once
// Password hashes made by PHP (php-cli), as a web site makes them.
#include <cstddef>
#include <string>
#include <vector>

namespace brv::test {

// algorithm: a PHP constant name ("PASSWORD_BCRYPT", "PASSWORD_ARGON2ID",
// "PASSWORD_ARGON2I"), made with the lowest costs PHP and libsodium accept so
// that tests stay fast (the form is the same at every cost). Fails the test
// when php cannot make the hash.
std::string PhpPasswordHash(const std::string& password, const std::string& algorithm);

// A hash of a site's password scheme, as PHP makes it.
struct PhpSiteHash {
  std::string scheme;  // the name of password_schemes.h
  std::string hash;
  std::string salt;            // for the salt column; empty where the scheme has none
  bool forLongPassword = false;  // made from longLength times "a" instead of the password
};

// One or more hashes of every site scheme, made with PHP's own functions
// (password_hash, crypt, md5, sha1, hash, hash_hmac, serialize) at their
// lowest costs. phpass and Drupal 7 have no PHP function: their loops are
// written in PHP over md5() and hash(), as the schemes define them.
std::vector<PhpSiteHash> PhpSiteHashes(const std::string& password, const std::string& salt, const std::string& name,
                                       std::size_t longLength);

// The lines that the PHP code prints, run as php -r code with args in $argv
// (from $argv[1] on). Fails the test when php fails.
std::vector<std::string> PhpLines(const std::string& code, const std::vector<std::string>& args);

}  // namespace brv::test
