#include "codec/crypt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "codec/cp1251.h"

namespace brv::codec {
namespace {

using ::testing::HasSubstr;

struct DecodeCase {
  std::string text;
  std::string plain;
};

TEST(DecodeText, ReadsPairsAsDescribed) {
  const DecodeCase cases[] = {
      {"", ""},
      {"{}", ""},
      {"}", ""},
      {"{1-64-3}", "A"},          // an odd last field is ignored
      {"{1-64-garbage}", "A"},    // ... and never read
      {"{300-1}", "-"},           // 301 keeps only its low 8 bits
      {"1-{64}", "A"},            // braces are removed anywhere
      {"{{1-64}", "A"},
      {"{1-64}}", "A"},
      {"}1-64{", "A"},
      {"{1 64}", "A"},            // a blank also ends a field
      {" \t{1-\r\n64}", "A"},     // blanks and controls before a field are skipped
      {"{65-0-66-0-67-0}", "ABC"},
      {"{+65-0}", "A"},
      {"{2147483647-2147483647}", std::string(1, '\0')},
      {"{1-64-", "A"},            // a final '-' adds an empty, odd field
      {std::string("{1-64-2-64\0-5}", 14), std::string("A") + char(66)},  // a zero byte ends the text
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeText(c.text), c.plain) << c.text;
}

TEST(DecodeText, TakesTheErrorPathOnEveryMalformedField) {
  const std::string bad[] = {
      "{1--64}",            // empty second field
      "{1-x}",              // not a number
      "{-1-64}",            // leading '-' gives an empty first field
      "{1-64-2-}",          // '-' before '}' gives an empty second field
      "{2147483648-1}",     // beyond signed 32 bits
      "{99999999999999999999-1}",
      "{1-6a}",
      "{1-+}",
      "{1-0x41}",
      "{\xFF-1}",
  };
  for (const auto& text : bad) EXPECT_THROW(DecodeText(text), PacketError) << text;
}

TEST(DecodeText, ErrorMessageIsTheLaunchersOwn) {
  try {
    DecodeText("{1-x}");
    FAIL();
  } catch (const PacketError& e) {
    EXPECT_STREQ(e.what(), "Ошибка формирования пакета!");
  }
}

TEST(EncodePacket, RoundTripsEveryByteAndLength) {
  std::mt19937 random(7);
  for (std::size_t length : {0u, 1u, 31u, 32u, 33u, 64u, 65u, 300u}) {
    std::string text(length, '\0');
    for (char& c : text) c = static_cast<char>(random());
    EXPECT_EQ(DecodeText(EncodePacket(text)), text) << length;
  }
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(DecodeText(EncodePacket(all)), all);
  EXPECT_EQ(DecodeText(EncodePacket(Utf8ToCp1251("Привет, мир"))), Utf8ToCp1251("Привет, мир"));
}

TEST(EncodePacket, HasThePacketShape) {
  EXPECT_EQ(EncodePacket(""), "}");
  const std::string text(70, 'z');
  const std::string a = EncodePacket(text);
  EXPECT_NE(a, EncodePacket(text));  // a fresh key each call
  ASSERT_EQ(a.front(), '{');
  ASSERT_EQ(a.back(), '}');
  std::vector<int> numbers;
  ForEachField(a.substr(1, a.size() - 2), '-', [&](std::string_view f) { numbers.push_back(std::stoi(std::string(f))); });
  ASSERT_EQ(numbers.size(), 140u);
  std::string key;
  for (std::size_t i = 1; i < numbers.size(); i += 2) {
    const int k = numbers[i];
    EXPECT_TRUE((k >= 48 && k <= 57) || (k >= 65 && k <= 70)) << k;
    key += static_cast<char>(k);
  }
  EXPECT_EQ(key.substr(0, 32), key.substr(32, 32));  // the key repeats after 32 characters
  EXPECT_EQ(key.substr(0, 6), key.substr(64, 6));
}

TEST(DecodeKeyed, XorsWithTheKeyCyclically) {
  EXPECT_EQ(DecodeKeyed("{0-1-2}", "A"), "A@C");
  EXPECT_EQ(DecodeKeyed("{0-0-0-0}", "AB"), "ABAB");
  EXPECT_EQ(DecodeKeyed("{6 5}", "\x01"), "@");  // blanks are removed before splitting
  EXPECT_EQ(DecodeKeyed("", ""), "");
  EXPECT_EQ(DecodeKeyed("{}", "key"), "");
  EXPECT_EQ(DecodeKeyed("{321}", std::string(1, '\0')), "A");  // 321 & 0xFF
  // Numbers of ten digits and more, and leading zeros, decode as any other.
  EXPECT_EQ(DecodeKeyed("{1-1234567890-000000000321}", std::string(1, '\0')), "\x01\xD2" "A");
}

TEST(DecodeKeyed, RejectsBadInput) {
  const struct {
    std::string text;
    std::string key;
  } bad[] = {
      {"{1}", ""},  // an empty key
      {"{1--2}", "k"},
      {"{1-2-}", "k"},
      {"{-1}", "k"},
      {"{a}", "k"},
      {"{+}", "k"},
      {"{2147483648}", "k"},
      {"{1-\xFF}", "k"},
      {"{{1-x}", "k"},  // braces inside: the copying path
  };
  for (const auto& c : bad) EXPECT_THROW(DecodeKeyed(c.text, c.key), PacketError) << c.text;
  EXPECT_EQ(DecodeKeyed("{}", ""), "") << "an empty key fails only when there is a field";
}

TEST(EncodeKeyed, IsTheInverseOfDecodeKeyed) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (const std::string key : {"K", "two", "BrindlevaleLauncher13"})
    EXPECT_EQ(DecodeKeyed(EncodeKeyed(all, key), key), all) << key;
  EXPECT_EQ(EncodeKeyed("", "k"), "{}");
  EXPECT_EQ(EncodeKeyed("A", "A"), "{0}");
  EXPECT_THROW(EncodeKeyed("A", ""), PacketError);
  EXPECT_EQ(DecodeKeyedWide(u"{0-1}", u"A"), u"A@");
  EXPECT_EQ(DecodeKeyedWide(Cp1251ToUtf16(EncodeKeyed(Utf8ToCp1251("Ж"), "k")), u"k"), u"Ж");
}

TEST(Substitute, MapsByPositionAndDropsBlanks) {
  const AlphabetPair pair{EncodePacket("0123456789-{}"), EncodePacket("abcdefghijklm")};
  EXPECT_EQ(SubstituteText("{1-2}", pair), "lbkcm");
  EXPECT_EQ(SubstituteText("{1 - 2}", pair), "lbkcm");
  EXPECT_EQ(UnsubstituteText("9 x", pair), std::string("j\0", 2));  // not in the source: byte 0
  EXPECT_EQ(WideSubstituteText(u"1 2", pair), std::u16string(u"b\0c", 3));  // blanks kept and mapped
  const AlphabetPair cyrillic{EncodePacket("0123456789-{}"), EncodePacket(Utf8ToCp1251("АБВГДЕЖЗИЙКЛМ"))};
  EXPECT_EQ(WideSubstituteText(u"{0}", cyrillic), u"ЛАМ");
  const AlphabetPair broken{"{1-x}", "{}"};
  EXPECT_THROW(SubstituteText("1", broken), PacketError);
}

TEST(ForEachField, FollowsTheDelimitedListRules) {
  struct Case {
    std::string text;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"a|b", {"a", "b"}},
      {"a||b", {"a", "", "b"}},
      {"a|", {"a", ""}},
      {"a| ", {"a"}},
      {"|a", {"", "a"}},
      {"a b|c", {"a", "b", "c"}},
      {" a |  b", {"a", "b"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    ForEachField(c.text, '|', [&](std::string_view f) { got.emplace_back(f); });
    EXPECT_EQ(got, c.fields) << '"' << c.text << '"';
  }
}

// Random and hostile input never crashes or hangs; it decodes or throws PacketError.
TEST(Codec, SurvivesRandomInput) {
  std::mt19937 random(42);
  const std::string alphabet = "0123456789-{} \t\r\n+x\xff";
  int decoded = 0, refused = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 40, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    for (int variant = 0; variant < 2; ++variant) {
      try {
        const std::string plain = variant == 0 ? DecodeText(text) : DecodeKeyed(text, round % 3 ? "key" : "");
        EXPECT_LE(plain.size(), text.size());
        ++decoded;
      } catch (const PacketError&) {
        ++refused;
      }
    }
  }
  // The generator reaches both outcomes, so both paths ran under the sanitizers.
  EXPECT_GT(decoded, 1000);
  EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace brv::codec
