// Password hashes of every form a site stores, made by the tools that make
// them (PHP's own functions, at test time) and the schemes' published vectors.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>

#include "server/hash_slots.h"
#include "server/password.h"
#include "server/password_schemes.h"
#include "server/php_serialized.h"
#include "server/phpass.h"
#include "tests/server/php_hash.h"

namespace brv::service {
namespace {

// The test vector of the phpass distribution (test.php).
constexpr const char* kPhpassVector = "$P$9IQRaTwmfeRo7ud9Fh4E2PdI0S3r.L0";
constexpr const char* kPhpassPassword = "test12345";

const std::string kUtf8Password = "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C 42 \xD0\x81";  // "пароль 42 Ё"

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

struct SiteCase {
  const PasswordScheme* scheme;
  StoredPassword stored;
  bool forLongPassword;  // made from kLongestPassword + 1 bytes instead of the password
};

constexpr const char* kSalt = "Zx3kQ9pvT2mN7wLa";  // letters and digits: crypt takes no other salt
constexpr const char* kName = "Sveta_Ivanova";     // the stored name, letter case and all

std::vector<SiteCase> SiteCases() {
  std::vector<SiteCase> cases;
  for (const test::PhpSiteHash& made : test::PhpSiteHashes(kUtf8Password, kSalt, kName, kLongestPassword + 1)) {
    cases.push_back({PasswordSchemeNamed(made.scheme), {made.hash, made.salt, kName}, made.forLongPassword});
    EXPECT_NE(cases.back().scheme, nullptr) << made.scheme;
  }
  return cases;
}

TEST(SitePasswordSchemes, EverySchemeMatchesWhatPhpMakesAndNothingElse) {
  std::set<const PasswordScheme*> tested;
  for (const SiteCase& c : SiteCases()) {
    if (!c.scheme || c.forLongPassword) continue;
    SCOPED_TRACE(std::string(c.scheme->name) + ": " + c.stored.hash);
    tested.insert(c.scheme);
    EXPECT_TRUE(PasswordMatches(c.scheme, c.stored, kUtf8Password));
    EXPECT_FALSE(PasswordMatches(c.scheme, c.stored, kUtf8Password + "x"));
    EXPECT_FALSE(PasswordMatches(c.scheme, c.stored, kUtf8Password.substr(1)));
    // The salt and the name take part: another one matches nothing.
    StoredPassword otherSalt = c.stored, otherName = c.stored;
    otherSalt.salt = c.stored.salt.empty() ? "" : c.stored.salt + "x";
    otherName.name = "Sveta_Ivanov";
    EXPECT_EQ(PasswordMatches(c.scheme, otherSalt, kUtf8Password), c.stored.salt.empty());
    EXPECT_EQ(PasswordMatches(c.scheme, otherName, kUtf8Password), c.scheme->name != "smf");
    // "auto" reads the schemes whose hashes carry their prefix, and no other.
    const bool prefixed = !c.scheme->prefixes[0].empty();
    EXPECT_EQ(PasswordMatches(nullptr, c.stored, kUtf8Password), prefixed);
    EXPECT_EQ(RecognisedScheme(c.stored.hash), prefixed ? c.scheme : nullptr);
  }
  for (const PasswordScheme& scheme : PasswordSchemes()) EXPECT_TRUE(tested.count(&scheme)) << scheme.name << " untested";
}

TEST(SitePasswordSchemes, ANamedSchemeReadsOnlyItsOwnForm) {
  std::map<std::string, StoredPassword> byScheme;
  for (const SiteCase& c : SiteCases())
    if (c.scheme && !c.forLongPassword) byScheme.emplace(std::string(c.scheme->name), c.stored);
  const struct {
    const char* scheme;
    const char* hashOf;  // a hash of this other scheme
  } cases[] = {{"bcrypt", "md5crypt"}, {"md5crypt", "sha512crypt"}, {"phpass", "drupal7"},
               {"drupal7", "phpass"},  {"wordpress", "bcrypt"},     {"argon2", "bcrypt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scheme) + " given a hash of " + c.hashOf);
    EXPECT_FALSE(PasswordMatches(PasswordSchemeNamed(c.scheme), byScheme.at(c.hashOf), kUtf8Password));
  }
}

// The schemes' own published vectors: phpass's test.php, Ulrich Drepper's
// SHA-crypt test vectors, John the Ripper's XenForo test, and the example
// hashes of hashcat (every one the password "hashcat").
TEST(SitePasswordSchemes, PublishedVectors) {
  const struct {
    const char* scheme;
    StoredPassword stored;
    const char* password;
  } vectors[] = {
      {"phpass", {kPhpassVector, "", ""}, kPhpassPassword},
      {"sha256crypt", {"$5$saltstring$5B8vYYiY.CVt1RlTTf8KbXBH3hsxY/GNooZaBBGWEc5", "", ""}, "Hello world!"},
      {"sha512crypt",
       {"$6$saltstring$svn8UoSVapNtMuq1ukKS4tPQd8iKwSMHWjl/O817G3uBnIFNjnQJuesI68u4OTLiBFdcbYEdFCoEOfaS35inz1", "", ""},
       "Hello world!"},
      {"xenforo1",
       {"a:3:{s:4:\"hash\";s:64:\"453f2e21fa6c150670d3ecf0e4a0ff3bab8b1903c2e96ad655d960b95f104248\";s:4:\"salt\";"
        "s:64:\"697de9eda4a02563a7ec66d42d4a96995cb2948e29ab76fbcc89e8db71dd10f1\";s:8:\"hashFunc\";s:6:\"sha256\";}",
        "", ""},
       "password"},
      {"md5crypt", {"$1$28772684$iEwNOgGugqO9.bIz5sk8k/", "", ""}, "hashcat"},
      {"sha256crypt", {"$5$rounds=5000$GX7BopJZJxPc/KEK$le16UF8I2Anb.rOrn22AUPWvzUETDGefUmAV8AZkGcD", "", ""}, "hashcat"},
      {"sha512crypt",
       {"$6$52450745$k5ka2p8bFuSmoVT1tzOyyuaREkkKBcCNqoDKzYiJL9RaE8yMnPgh2XzzF0NDrUhgrcLwg78xs1w5pJiypEdFX/", "", ""},
       "hashcat"},
      {"bcrypt", {"$2a$05$LhayLxezLhK1LhWvKxCyLOj0j1u.Kj0jZ0pEmm134uzrQlFvQJLF6", "", ""}, "hashcat"},
      {"drupal7", {"$S$C33783772bRXEx1aCsvY.dqgaaSu76XmVlKrW9Qu8IQlvxHlmzLf", "", ""}, "hashcat"},
      {"authme-sha256", {"$SHA$7218532375810603$bfede293ecf6539211a7305ea218b9f3f608953130405cda9eaba6fb6250f824", "", ""},
       "hashcat"},
      {"dle", {"a936af92b0ae20b1ff6c3347a72e5fbe", "", ""}, "hashcat"},
      {"mybb", {"8d2129083ef35f4b365d5d87487e1207", "47204", ""}, "hashcat"},
      {"vbulletin", {"bf366348c53ddcfbd16e63edfdd1eee6", "181264250056774603641874043270", ""}, "hashcat"},
      {"joomla", {"19e0e8d91c722e7091ca7a6a6fb0f4fa:54718031842521651757785603028777", "", ""}, "hashcat"},
      {"smf", {"ecf076ce9d6ed3624a9332112b1cd67b236fdd11", "", "17782686"}, "hashcat"},
      {"punbb", {"9038129c474caa3f0de56f38db84033d0fe1d4b8", "365563602032", ""}, "hashcat"},
      {"md5", {"8743b52063cd84097a65d1633f5c74f5", "", ""}, "hashcat"},
      {"sha1", {"b89eaac7e61417341b710b727768294d0e6a277b", "", ""}, "hashcat"},
      {"sha256", {"127e6fbfe24a750e72930c220a8e138275656b8e5d8f48a98c3c92df2caba935", "", ""}, "hashcat"},
      {"md5-salt-password", {"57ab8499d08c59a7211c77f557bf9425", "4247", ""}, "hashcat"},
      {"md5-password-salt", {"3d83c8e717ff0e7ecfe187f088d69954", "343141", ""}, "hashcat"},
  };
  for (const auto& v : vectors) {
    SCOPED_TRACE(std::string(v.scheme) + ": " + v.stored.hash);
    const PasswordScheme* scheme = PasswordSchemeNamed(v.scheme);
    ASSERT_NE(scheme, nullptr);
    EXPECT_TRUE(PasswordMatches(scheme, v.stored, v.password));
    EXPECT_FALSE(PasswordMatches(scheme, v.stored, std::string(v.password) + "!"));
  }
}

// A password above kLongestPassword matches nothing, not even the hash that
// PHP made of it, and is never hashed: with every hash slot taken it is
// refused at once instead of waiting for one.
TEST(SitePasswordSchemes, PasswordsAboveTheLongestAreRefusedBeforeHashing) {
  const std::string longPassword(kLongestPassword + 1, 'a');
  const StoredPassword sha256OfLongest{test::PhpLines("echo hash('sha256', str_repeat('a', 4096));", {}).at(0), "", ""};
  EXPECT_TRUE(PasswordMatches(PasswordSchemeNamed("sha256"), sha256OfLongest, std::string(kLongestPassword, 'a')));
  const std::vector<SiteCase> cases = SiteCases();
  const HashSlot first, second;
  for (const SiteCase& c : cases) {
    if (!c.scheme || !c.forLongPassword) continue;
    SCOPED_TRACE(std::string(c.scheme->name) + ": " + c.stored.hash);
    EXPECT_FALSE(PasswordMatches(c.scheme, c.stored, longPassword));
  }
}

// Every slow scheme waits for a hash slot (and gives up with HashesBusy when
// none frees); the fast ones never do. The checks run at once, so the test
// waits for the slots once.
TEST(SitePasswordSchemes, EverySlowSchemeTakesAHashSlot) {
  const HashSlot first, second;
  std::vector<std::pair<const PasswordScheme*, std::future<bool>>> checks;
  for (const PasswordScheme& scheme : PasswordSchemes()) {
    checks.emplace_back(&scheme, std::async(std::launch::async, [&scheme] {
                          try {
                            PasswordMatches(&scheme, scheme.decoy, "guess");
                            return false;
                          } catch (const HashesBusy&) {
                            return true;
                          }
                        }));
  }
  for (auto& [scheme, waited] : checks) EXPECT_EQ(waited.get(), scheme->cost == HashCost::Slow) << scheme->name;
}

// The decoys stand for a hash of the scheme at its usual cost, so each must
// have the scheme's own form.
TEST(SitePasswordSchemes, EachDecoyHasItsSchemesForm) {
  for (const PasswordScheme& scheme : PasswordSchemes()) {
    SCOPED_TRACE(scheme.name);
    if (!scheme.prefixes[0].empty()) {
      EXPECT_EQ(RecognisedScheme(scheme.decoy.hash), &scheme);
    }
    if (scheme.salt == SaltPlace::Column) {
      EXPECT_FALSE(scheme.decoy.salt.empty());
    }
    EXPECT_FALSE(PasswordMatches(&scheme, scheme.decoy, ""));
  }
  EXPECT_TRUE(PhpassHash(PasswordSchemeNamed("phpass")->decoy.hash, "x").has_value());
  EXPECT_TRUE(DrupalHash(PasswordSchemeNamed("drupal7")->decoy.hash, "x").has_value());
  EXPECT_TRUE(ParsePhpStringArray(PasswordSchemeNamed("xenforo1")->decoy.hash).has_value());
}

TEST(PhpStringArray, ReadsWhatPhpSerializesAndRefusesTheRest) {
  const std::vector<std::string> made = test::PhpLines(
      "echo serialize(['hash' => 'ab', 'salt' => \"x\\\";y\", 'hashFunc' => 'sha1']), \"\\n\", serialize([]), \"\\n\";", {});
  ASSERT_EQ(made.size(), 2u);
  const auto pairs = ParsePhpStringArray(made[0]);
  ASSERT_TRUE(pairs.has_value()) << made[0];
  EXPECT_EQ(*pairs, (std::map<std::string, std::string>{{"hash", "ab"}, {"salt", "x\";y"}, {"hashFunc", "sha1"}}));
  EXPECT_EQ(ParsePhpStringArray(made[1]), (std::map<std::string, std::string>{}));
  const char* refused[] = {
      "",
      "a:1:{s:4:\"hash\";s:2:\"ab\";}x",         // bytes after the end
      "a:2:{s:4:\"hash\";s:2:\"ab\";}",          // fewer pairs than counted
      "a:1:{s:4:\"hash\";i:5;}",                 // not a string
      "a:1:{s:5:\"hash\";s:2:\"ab\";}",          // a length that does not fit
      "a:1:{s:4:\"hash\";s:99:\"ab\";}",         // a length past the end
      "a:2:{s:1:\"a\";s:0:\"\";s:1:\"a\";s:0:\"\";}",  // a key given twice
      "a:01:{s:1:\"a\";s:0:\"\";}",              // a leading zero
      "a:-1:{}",
      "s:2:\"ab\";",
  };
  for (const char* text : refused) EXPECT_FALSE(ParsePhpStringArray(text).has_value()) << text;
}

}  // namespace
}  // namespace brv::service
