// Password hashes of every form a site stores, made by the tools that make them.
#include <gtest/gtest.h>

#include "server/password.h"
#include "server/phpass.h"
#include "tests/server/php_hash.h"

namespace brv::service {
namespace {

// The test vector of the phpass distribution (test.php).
constexpr const char* kPhpassVector = "$P$9IQRaTwmfeRo7ud9Fh4E2PdI0S3r.L0";
constexpr const char* kPhpassPassword = "test12345";

TEST(PasswordHashes, EachFormMatchesItsPasswordAndNoOther) {
  const std::string utf8Password = "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C 42";  // "пароль 42"
  const std::string bcrypt = test::PhpPasswordHash(utf8Password, "PASSWORD_BCRYPT");
  ASSERT_EQ(bcrypt.substr(0, 4), "$2y$");
  std::string phpass = kPhpassVector;
  phpass[1] = 'H';  // phpBB's prefix, the same hash
  const struct {
    std::string form, hash, password;
  } cases[] = {
      {"bcrypt $2y$", bcrypt, utf8Password},
      // The same hash under the other prefixes, as older software wrote it.
      {"bcrypt $2a$", "$2a$" + bcrypt.substr(4), utf8Password},
      {"bcrypt $2b$", "$2b$" + bcrypt.substr(4), utf8Password},
      {"argon2id", test::PhpPasswordHash(utf8Password, "PASSWORD_ARGON2ID"), utf8Password},
      {"argon2i", test::PhpPasswordHash(utf8Password, "PASSWORD_ARGON2I"), utf8Password},
      {"phpass $P$", kPhpassVector, kPhpassPassword},
      {"phpass $H$", phpass, kPhpassPassword},
      {"the service's own", HashPassword("secret"), "secret"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form + ": " + c.hash);
    EXPECT_TRUE(PasswordMatches(c.hash, c.password));
    EXPECT_FALSE(PasswordMatches(c.hash, c.password + "x"));
    EXPECT_FALSE(PasswordMatches(c.hash, c.password + std::string(1, '\0')));
  }
}

TEST(PasswordHashes, PhpassMakesTheKnownVector) {
  EXPECT_EQ(PhpassHash(kPhpassVector, kPhpassPassword), kPhpassVector);
}

TEST(PasswordHashes, UnknownOrDamagedFormsMatchNothing) {
  const std::string phpass = kPhpassVector;
  const std::string hashes[] = {
      "",
      "secret",                                   // a password kept in plain text is refused, not compared
      "5ebe2294ecd0e0f08eab7690d2a6ee69",         // bare MD5
      "$1$abcdefgh$abcdefghijklmnopqrstuv",       // crypt's MD5
      phpass.substr(0, 33),                       // cut short
      "$P$" + std::string(1, '6') + phpass.substr(4),  // 2^4 rounds: below phpass's floor
      "$2y$04$short",
      "$argon2id$v=19$m=65536,t=4,p=1$broken",
  };
  for (const std::string& hash : hashes) {
    SCOPED_TRACE(hash);
    EXPECT_FALSE(PasswordMatches(hash, "secret"));
    EXPECT_FALSE(PasswordMatches(hash, kPhpassPassword));
    EXPECT_FALSE(PasswordMatches(hash, ""));
  }
}

}  // namespace
}  // namespace brv::service
