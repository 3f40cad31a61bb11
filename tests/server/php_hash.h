#pragma once
// Password hashes made by PHP (php-cli), as a web site makes them.
#include <string>
#include <vector>

namespace brv::test {

// algorithm: a PHP constant name ("PASSWORD_BCRYPT", "PASSWORD_ARGON2ID",
// "PASSWORD_ARGON2I"), made with the lowest costs PHP and libsodium accept so
// that tests stay fast (the form is the same at every cost). Fails the test
// when php cannot make the hash.
std::string PhpPasswordHash(const std::string& password, const std::string& algorithm);

// The lines that the PHP code prints, run as php -r code with args in $argv
// (from $argv[1] on). Fails the test when php fails.
std::vector<std::string> PhpLines(const std::string& code, const std::vector<std::string>& args);

}  // namespace brv::test
