/*
 * Checks the sealing of passwords with a key file kept in the user's data folder. ProtectText
 * makes the key when there is none and returns a prefix followed by hex digits; UnprotectText
 * reverses that, or gives nullopt for anything it cannot open. The two share nothing but the key
 * file, so the tests swap, damage or loosen that file between the calls. Each test has its own
 * home folder, from which the key's path follows.
 */
#include "platform/protect.h"

#include <sys/stat.h>

#include <filesystem>

#include "tests/storage/storage_support.h"

namespace brv::platform {
namespace {

using test::HomeTest;
using test::ReadFileBytes;
using test::ScopedEnv;

// Gives the permission bits without the file type. The struct starts zeroed, so a missing path
// gives 0, which matches none of the expected modes.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

class Protect : public HomeTest {};

TEST_F(Protect, SealsWithAKeyOnlyTheUserCanRead) {
  const std::string key = Home() + ".local/share/brindlevale/password.key";
  EXPECT_EQ(PasswordKeyPath(), key);
  EXPECT_FALSE(UnprotectText("brvsb1:00").has_value());
  EXPECT_FALSE(std::filesystem::exists(key));  // opening never makes a key

  // Holds bytes above 0x7F and the characters = ; [ ], which mean something in a settings file.
  const std::string plain = "p\xE0ssw\xF0rd=;[x]";
  const std::string stored = ProtectText(plain);
  EXPECT_TRUE(stored.starts_with(kProtectedPrefix));
  EXPECT_EQ(stored.find("ssw"), std::string::npos);
  // The search starts behind the prefix, which itself has letters that are not hex digits.
  EXPECT_EQ(stored.find_first_not_of("0123456789abcdef", kProtectedPrefix.size()), std::string::npos);
  EXPECT_EQ(UnprotectText(stored), plain);
  EXPECT_NE(ProtectText(plain), stored);  // a fresh nonce every time
  EXPECT_EQ(ReadFileBytes(key).size(), 32u);
  EXPECT_EQ(ModeOf(key), 0600u);
  EXPECT_EQ(ModeOf(Home() + ".local/share/brindlevale"), 0700u);
  // Empty text stays empty, without prefix or digits, so an empty stored value means no password.
  EXPECT_EQ(ProtectText(""), "");

  // A key that others may read is closed to them at its next use, opening or
  // sealing, and stays the same key.
  ASSERT_EQ(chmod(key.c_str(), 0644), 0);
  EXPECT_EQ(UnprotectText(stored), plain);
  EXPECT_EQ(ModeOf(key), 0600u) << "opening";
  ASSERT_EQ(chmod(key.c_str(), 0640), 0);
  const std::string resealed = ProtectText(plain);
  EXPECT_EQ(ModeOf(key), 0600u) << "sealing";
  EXPECT_EQ(UnprotectText(stored), plain);
  EXPECT_EQ(UnprotectText(resealed), plain);
}

TEST_F(Protect, FollowsXdgDataHomeWhenItIsAnAbsolutePath) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", Home() + "data");
    EXPECT_EQ(PasswordKeyPath(), Home() + "data/brindlevale/password.key");
    EXPECT_EQ(UnprotectText(ProtectText("x")), "x");
    EXPECT_TRUE(std::filesystem::exists(Home() + "data/brindlevale/password.key"));
  }
  // The block above has ended its own override. A relative path is ignored, and the folder under
  // the home is used again.
  ScopedEnv relative("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(PasswordKeyPath(), Home() + ".local/share/brindlevale/password.key");
}

TEST_F(Protect, ValuesThatDoNotOpenAreNotPasswords) {
  const std::string stored = ProtectText("secret");
  const std::string hex = stored.substr(kProtectedPrefix.size());
  std::string flipped = stored;
  // Swaps the last digit for a different one, whatever it was, so the length and the form stay
  // valid and only the content is wrong.
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  const std::string cases[] = {
      "secret",                              // a plain password
      hex,                                   // no prefix (the old launcher's form)
      "BRVSB1:" + hex,                       // the prefix is exact
      stored.substr(0, stored.size() - 1),   // odd number of digits
      stored.substr(0, stored.size() / 2),   // cut short
      stored.substr(0, 7 + 80),              // nonce and tag only
      stored + "zz",                         // half hex
      "brvsb1:",                             // nothing after the prefix
      flipped,                               // damaged
  };
  for (const std::string& value : cases) EXPECT_EQ(UnprotectText(value), std::nullopt) << value;
  // Upper-case digits are the same digits.
  std::string upper = stored;
  // Starts behind the prefix, because an upper-case prefix is not recognised, as the list above
  // shows.
  for (std::size_t i = kProtectedPrefix.size(); i < upper.size(); ++i) upper[i] = static_cast<char>(toupper(upper[i]));
  EXPECT_EQ(UnprotectText(upper), "secret");
}

TEST_F(Protect, AnotherKeyOpensNothingAndABrokenKeyIsReplaced) {
  const std::string stored = ProtectText("secret");
  const std::string key = PasswordKeyPath();
  // 32 bytes is the right size, so this is a usable key, only not the one that sealed the text.
  home_.Write(".local/share/brindlevale/password.key", std::string(32, 'k'));  // another machine's key
  EXPECT_EQ(UnprotectText(stored), std::nullopt);

  home_.Write(".local/share/brindlevale/password.key", "short");  // cut short
  EXPECT_EQ(UnprotectText(stored), std::nullopt);
  // Opening only fails on a key of the wrong size; sealing replaces it. Text sealed under the lost
  // key stays closed.
  const std::string again = ProtectText("secret");
  EXPECT_EQ(ReadFileBytes(key).size(), 32u);
  EXPECT_EQ(ModeOf(key), 0600u);
  EXPECT_EQ(UnprotectText(again), "secret");
}

TEST_F(Protect, AKeyThatCannotBeMadeIsAnErrorWithoutThePassword) {
  // With a file in the way the key's folder cannot be created, so sealing has to throw instead of
  // returning the password unsealed.
  home_.Write(".local/share", "a file where the folder belongs");
  try {
    ProtectText("secret");
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
  }
}

}  // namespace
}  // namespace brv::platform
