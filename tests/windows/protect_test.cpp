// The remembered password under the system's per-user data protection.
#include <windows.h>
#include <dpapi.h>

#include <gtest/gtest.h>

#include "platform/protect.h"

namespace brv::platform {
namespace {

TEST(Protect, RoundTripsAndDiffersEachTime) {
  const std::string plain = "\xEF\xE0\xF0\xEE\xEB\xFC secret \"=;";  // Windows-1251 "пароль"
  const std::string first = ProtectText(plain);
  const std::string second = ProtectText(plain);
  EXPECT_TRUE(first.starts_with(kProtectedPrefix));
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef", kProtectedPrefix.size()), std::string::npos);
  EXPECT_EQ(first.find(plain), std::string::npos);
  EXPECT_NE(first, second);
  EXPECT_EQ(UnprotectText(first), plain);
  EXPECT_EQ(UnprotectText(second), plain);
  EXPECT_EQ(ProtectText(""), "");
}

TEST(Protect, AForeignOrDamagedBlobOpensToNothing) {
  // A blob of another user or machine cannot be made here (and Wine's data
  // protection does not check the entropy), so the foreign blobs are bytes
  // that are not this user's protection at all, and damaged ones of our own.
  std::string noise = std::string(kProtectedPrefix);
  for (int i = 0; i < 200; ++i) noise += "0123456789abcdef"[(i * 7 + 3) % 16];
  EXPECT_FALSE(UnprotectText(noise).has_value());

  std::string stored = ProtectText("mine");
  std::string flipped = stored;
  flipped[flipped.size() - 5] = flipped[flipped.size() - 5] == '0' ? '1' : '0';  // in the sealed bytes' check
  const std::string damaged[] = {flipped, stored.substr(0, stored.size() - 2), std::string(kProtectedPrefix),
                                 std::string(kProtectedPrefix) + "zz", std::string(kProtectedPrefix) + "0",
                                 std::string(kProtectedPrefix) + std::string(4096, 'a'), "plain", "brvsb1:00"};
  for (const std::string& value : damaged) EXPECT_FALSE(UnprotectText(value).has_value()) << value;
  // Upper-case digits are the same bytes.
  std::string upper = stored;
  for (std::size_t i = kProtectedPrefix.size(); i < upper.size(); ++i)
    upper[i] = static_cast<char>(toupper(static_cast<unsigned char>(upper[i])));
  EXPECT_EQ(UnprotectText(upper), "mine");
}

}  // namespace
}  // namespace brv::platform
