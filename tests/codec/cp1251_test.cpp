/*
 * Checks the conversions between Windows-1251 and UTF-8 or UTF-16: all 256 byte values survive the
 * way there and back, and what the code page cannot hold becomes question marks.
 */
#include "codec/cp1251.h"

#include <gtest/gtest.h>

namespace brv::codec {
namespace {

TEST(Cp1251, RoundTripsEveryByte) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, ConvertsRussianAndMarksWhatItCannotHold) {
  EXPECT_EQ(Utf8ToCp1251("Ёж ё №"), "\xA8\xE6 \xB8 \xB9");
  EXPECT_EQ(Cp1251ToUtf8("\xC0\xFF"), "Ая");
  // One mark for each character, not for each of its three bytes.
  EXPECT_EQ(Utf8ToCp1251("日本"), "??");
  EXPECT_EQ(Utf8ToCp1251("a\xC3"), "a?");         // cut sequence
  EXPECT_EQ(Utf8ToCp1251("\xC0\x80z"), "??z");     // overlong lead byte
  EXPECT_EQ(Utf8ToCp1251("\xE0\x80\xAF"), "?");    // "/" spelt overlong
  EXPECT_EQ(Utf8ToCp1251("\xF0\x80\x80\xAF"), "?");
  EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "?");    // a surrogate
  EXPECT_EQ(Utf8ToCp1251("\xF4\x90\x80\x80"), "?");  // beyond U+10FFFF
  EXPECT_EQ(Utf16ToCp1251(u"€•"), "\x88\x95");
}

}  // namespace
}  // namespace brv::codec
