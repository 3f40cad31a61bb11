// Only a whole PNG of the exact size passes.
#include <gtest/gtest.h>

#include <functional>

#include "server/png_check.h"
#include "tests/server/png_maker.h"

namespace brv::service {
namespace {

using test::MakePng;
using test::PngChunk;
using test::PngShape;

TEST(PngCheck, AcceptsPicturesOfTheSizeInEveryLayout) {
  // 64x32 divides evenly into the 8x8 interlace grid. 22x17 does not, so its passes have partly
  // filled last columns and rows.
  for (const PngShape& shape : {PngShape{64, 32, 6, false}, PngShape{64, 32, 2, false}, PngShape{64, 32, 3, false},
                                PngShape{64, 32, 6, true}, PngShape{22, 17, 6, true}, PngShape{22, 17, 3, false}}) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " type " +
                 std::to_string(shape.colorType) + (shape.interlaced ? " interlaced" : ""));
    EXPECT_TRUE(IsPngOfSize(MakePng(shape), shape.width, shape.height));
  }
  // These files are valid in themselves and only their size is wrong: too tall, one row too many,
  // and width and height swapped.
  EXPECT_FALSE(IsPngOfSize(MakePng({64, 64}), 64, 32));
  EXPECT_FALSE(IsPngOfSize(MakePng({22, 18}), 22, 17));
  EXPECT_FALSE(IsPngOfSize(MakePng({32, 64}), 64, 32));
}

TEST(PngCheck, RefusesDamagedFiles) {
  const std::string good = MakePng({64, 32});
  // The signature takes 8 bytes; the IHDR chunk takes 4 for length, 4 for type, 13 for data and 4
  // for CRC, so 25.
  const std::size_t ihdrEnd = 8 + 25;
  // IEND carries no data, which leaves length, type and CRC: 12 bytes.
  const std::size_t iendStart = good.size() - 12;
  // An RGBA picture has no PLTE, so what lies between header and end is exactly the IDAT chunk.
  const std::string idat = good.substr(ihdrEnd, iendStart - ihdrEnd);
  const std::string header = good.substr(0, ihdrEnd);
  const std::string iend = good.substr(iendStart);
  // Spliced chunks come from PngChunk with a correct CRC, so only the named fault is left to
  // refuse. The two CRC cases flip the lowest bit of a chunk's last byte, which leaves its data
  // intact.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "this is not a picture"},
      {"signature only", good.substr(0, 8)},
      {"bad signature", "\x88" + good.substr(1)},
      {"header CRC", good.substr(0, ihdrEnd - 1) + static_cast<char>(good[ihdrEnd - 1] ^ 1) + good.substr(ihdrEnd)},
      {"data CRC", good.substr(0, iendStart - 1) + static_cast<char>(good[iendStart - 1] ^ 1) + iend},
      {"cut short", good.substr(0, good.size() - 5)},
      {"no IEND", good.substr(0, iendStart)},
      {"bytes after IEND", good + "x"},
      {"no image data", header + iend},
      {"image data too short", header + PngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + iend},
      {"palette without PLTE", [] {
         // find gives the position of the type, and the chunk starts 4 bytes earlier at its
         // length. Erasing 12 bytes of framing and the 6 palette bytes MakePng writes removes it
         // whole.
         std::string png = MakePng({64, 32, 3});
         const auto plte = png.find("PLTE") - 4;
         return png.erase(plte, 12 + 6);
       }()},
      {"unknown critical chunk", header + PngChunk("ABCD", "x") + idat + iend},
      {"second IHDR", header + good.substr(8, 25) + idat + iend},
      {"split image data", header + idat + PngChunk("tEXt", "a") + idat + iend},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsPngOfSize(bytes, 64, 32));
  }
  // Ancillary chunks are fine.
  EXPECT_TRUE(IsPngOfSize(header + PngChunk("tEXt", std::string("Comment\0x", 9)) + idat + PngChunk("tIME", "1234567") + iend, 64, 32));
}

}  // namespace
}  // namespace brv::service
