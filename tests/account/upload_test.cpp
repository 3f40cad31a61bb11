// The PNG reader and the skin and cloak upload.
#include "account/upload.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "account/png_size.h"
#include "codec/cp1251.h"
#include "codec/crypt.h"
#include "tests/account/png_builder.h"
#include "tests/account/service_side.h"
#include "tests/account/window_recorder.h"
#include "tests/support/fault_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_deployment.h"

namespace brv::account {
namespace {

using namespace std::chrono_literals;
using test::FaultReply;
using test::MakePng;
using test::PngChunk;

TEST(PngSize, ReadsTheSizeOfWholeSoundImages) {
  const std::string idat = PngChunk("IDAT", test::Deflated(std::string(8224, '\0')));
  // Both halves come from one compressed stream cut after 10 bytes, so neither decompresses to the
  // full image alone. The reader has to join the IDAT data before it inflates.
  const std::string half1 = PngChunk("IDAT", test::Deflated(std::string(8224, '\0')).substr(0, 10));
  const std::string half2 = PngChunk("IDAT", test::Deflated(std::string(8224, '\0')).substr(10));
  const std::string head = test::kPngSignature + test::PngHeader(64, 32, 8, 6);
  const std::string end = PngChunk("IEND", "");
  struct Case {
    const char* what;
    std::string png;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
  };
  // The raw size is rows times one filter byte plus the pixels rounded up to whole bytes. Nine
  // 1-bit pixels take 2 bytes, so two rows give 2 x 3 = 6; three 4-bit pixels also take 2 bytes,
  // so one row gives 3. Interlacing gives each pass its own rows and filter bytes: a 3x3 grey
  // image needs 15 bytes instead of 3 x 4 = 12.
  const Case cases[] = {
      {"RGBA 64x32: 32 rows of 1 + 256", MakePng(64, 32, 8, 6, 8224), std::pair(64u, 32u)},
      {"RGB 22x17: 17 rows of 1 + 66", MakePng(22, 17, 8, 2, 1139), std::pair(22u, 17u)},
      {"1-bit grey 9x2: rows of 1 + 2", MakePng(9, 2, 1, 0, 6), std::pair(9u, 2u)},
      {"16-bit grey and alpha 2x2", MakePng(2, 2, 16, 4, 18), std::pair(2u, 2u)},
      {"4-bit palette 3x1", MakePng(3, 1, 4, 3, 3), std::pair(3u, 1u)},
      {"interlaced grey 3x3: passes of 2+2+3+4+4", MakePng(3, 3, 8, 0, 15, 1), std::pair(3u, 3u)},
      {"image data split over two IDAT", head + half1 + half2 + end, std::pair(64u, 32u)},
      {"ancillary chunk before the data", head + PngChunk("tEXt", "Comment\0x") + idat + end, std::pair(64u, 32u)},
      {"one byte of data short", MakePng(64, 32, 8, 6, 8223), std::nullopt},
      {"one byte of data too many", MakePng(64, 32, 8, 6, 8225), std::nullopt},
      {"interlaced with plain size", MakePng(3, 3, 8, 0, 12, 1), std::nullopt},
      {"palette without PLTE", test::kPngSignature + test::PngHeader(3, 1, 4, 3) +
                                   PngChunk("IDAT", test::Deflated(std::string(3, '\0'))) + end,
       std::nullopt},
      {"RGB of 4 bits", MakePng(2, 2, 4, 2, 6), std::nullopt},
      {"width 0", MakePng(0, 2, 8, 0, 2), std::nullopt},
      {"IDAT chunks apart", head + half1 + PngChunk("tEXt", "a") + half2 + end, std::nullopt},
      {"unknown critical chunk", head + PngChunk("ABCD", "") + idat + end, std::nullopt},
      {"no IEND", head + idat, std::nullopt},
      {"IHDR not first", test::kPngSignature + PngChunk("tEXt", "a") + test::PngHeader(64, 32, 8, 6) + idat + end,
       std::nullopt},
      {"data not zlib", head + PngChunk("IDAT", std::string(50, 'x')) + end, std::nullopt},
      {"cut short", MakePng(64, 32, 8, 6, 8224).substr(0, 60), std::nullopt},
      {"wrong signature", "\x89PNX" + MakePng(64, 32, 8, 6, 8224).substr(4), std::nullopt},
      {"a text file", "just some text, named skin.png", std::nullopt},
      {"empty", "", std::nullopt},
      {"huge size, tiny data", MakePng(0x7FFFFFFF, 0x7FFFFFFF, 16, 6, 100), std::nullopt},
      // 2147460500 rows of 1 + 8 x 1073753398 bytes: 2^64 + 4140884, which
      // 64-bit arithmetic would take for 4140884.
      {"byte count past 2^64", MakePng(1073753398, 2147460500, 16, 6, 4140884), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto size = ReadPngSize(c.png);
    // Has to be an ASSERT: c.size is dereferenced below and must hold a value whenever size does.
    ASSERT_EQ(size.has_value(), c.size.has_value()) << c.what;
    if (size) {
      EXPECT_EQ(std::pair(size->width, size->height), *c.size) << c.what;
    }
  }
}

TEST(PngSize, RefusesABadCrcAnywhere) {
  const std::string png = MakePng(64, 32, 8, 6, 8224);
  ASSERT_TRUE(ReadPngSize(png));
  // Starts after the 8 signature bytes, which no CRC covers; the table above has a case for those.
  // From there one bit is flipped in every length, type, data and CRC byte in turn.
  for (std::size_t at = 8; at < png.size(); ++at) {
    std::string broken = png;
    broken[at] = static_cast<char>(broken[at] ^ 0x01);
    EXPECT_FALSE(ReadPngSize(broken)) << "byte " << at;
  }
}

TEST(ImageDataField, WritesEachByteInDecimalWithAColon) {
  EXPECT_EQ(ImageDataField(""), "");
  // The explicit length keeps the zero byte in the value. The last byte must come out as 255, so
  // bytes are taken as unsigned, and the final number has its colon too.
  EXPECT_EQ(ImageDataField(std::string("\x89PN\0\xFF", 5)), "137:80:78:0:255:");
}

// The server is declared before the deployment because its base address goes into the deployment's
// initialiser. Each test gets a new server, folder and recorder.
class UploadTest : public ::testing::Test {
 protected:
  // The session keeps the name enciphered, from Windows-1251 bytes. A Cyrillic name makes a wrong
  // character set show up.
  void SetUp() override { session.accountName = codec::EncodePacket(codec::Utf8ToCp1251("Игрок")); }

  test::FaultServer server;
  deployment::Deployment deployment = test::DeploymentFor(server.base());
  Session session;
  test::TempDir files;
  test::WindowRecorder window;
};

TEST_F(UploadTest, SendsTheAccountTheKindAndTheBytes) {
  const std::string skin = MakePng(64, 32, 8, 6, 8224);
  server.Script(FaultReply::Body("whatever the service says"));
  UploadImage(deployment, window, window, session, files.Write("my skin.png", skin), ImageKind::Skin, 2000ms);
  EXPECT_EQ(window.Calls(), std::vector<std::string>{"message Скин успешно загружен!"});

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/launcher/upload.php");
  // The stored name is substituted as it is, without being deciphered first.
  const std::string user = codec::SubstituteText(session.accountName, deployment.outgoing);
  EXPECT_EQ(requests[0].body, "user=" + user + "&type=skin&data=" + ImageDataField(skin));
  // Checks the start of the data against the PNG signature written out by hand, so that a mistake
  // in ImageDataField cannot hide in the comparison above, which uses it on both sides.
  EXPECT_EQ(requests[0].body.find("&data=137:80:78:71:13:10:26:10:"), ("user=" + user + "&type=skin").size());
  // The service reads the stored form of the name, not the name.
  EXPECT_EQ(codec::Cp1251ToUtf8(test::ReadRawdata(deployment, test::FormFields(requests[0].body).at("user"))),
            "Игрок");
}

TEST_F(UploadTest, RefusesWhatIsNotAnImageOfTheKindsSize) {
  struct Case {
    const char* what;
    std::string bytes;
    ImageKind kind;
    std::string message;
    bool sent;
  };
  std::string padded = MakePng(22, 17, 8, 2, 1139);  // made 65535 bytes long with an ancillary chunk
  // Puts the filler chunk after byte 33, the end of the 8 signature bytes and the 25 of the IHDR
  // chunk. A chunk costs 12 bytes for length, type and CRC, so the filler is 65535 less the image
  // size less 12.
  padded = padded.substr(0, 33) + PngChunk("zzPd", std::string(65535 - padded.size() - 12, 'p')) + padded.substr(33);
  // The size limit lies between 65535 bytes, which are sent, and 65536, which are refused. The
  // images with wrong dimensions carry the right amount of data, such as 18 x 67 = 1206 for 22x18,
  // so only their dimensions can be the reason. Long text gets the format message, not the one
  // about the file size.
  const Case cases[] = {
      {"cloak", MakePng(22, 17, 8, 2, 1139), ImageKind::Cloak, "message Плащ успешно загружен!", true},
      {"cloak of 65535 bytes", padded, ImageKind::Cloak, "message Плащ успешно загружен!", true},
      {"skin 64x64", MakePng(64, 64, 8, 6, 16448), ImageKind::Skin,
       "message Неправильный размер изображения скина!\rРазмер должен быть 64х32 пикселя.", false},
      {"skin given as cloak", MakePng(64, 32, 8, 6, 8224), ImageKind::Cloak,
       "message Неправильный размер изображения плаща!\rРазмер должен быть 22х17 пикселей.", false},
      {"cloak 22x18", MakePng(22, 18, 8, 2, 1206), ImageKind::Cloak,
       "message Неправильный размер изображения плаща!\rРазмер должен быть 22х17 пикселей.", false},
      {"text named .png", "not a picture", ImageKind::Skin, "message Неправильный формат файла изображения!", false},
      {"65536 bytes", padded + "x", ImageKind::Cloak,
       "message Файл изображения слишком большой!\rРазмер файла должен быть меньше 64 килобайт.", false},
      {"70000 bytes of text named .png", std::string(70000, 't'), ImageKind::Skin,
       "message Неправильный формат файла изображения!", false},
      {"declared size whose byte count passes 2^64", MakePng(1073753398, 2147460500, 16, 6, 4140884),
       ImageKind::Skin, "message Неправильный формат файла изображения!", false},
  };
  // Guards the arithmetic above: with another length the two cases at the limit would test
  // something else.
  ASSERT_EQ(padded.size(), 65535u);
  for (const auto& c : cases) {
    test::WindowRecorder recorder;
    // The server is shared by all cases, so only the growth of the count tells whether this case
    // sent a request.
    const std::size_t before = server.RequestCount();
    // A refused case leaves its reply unused. All the scripted replies are the same empty body, so
    // it does not matter which one a later case gets.
    server.Script(FaultReply::Body(""));
    UploadImage(deployment, recorder, recorder, session, files.Write("picture.png", c.bytes), c.kind, 2000ms);
    EXPECT_EQ(recorder.Calls(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(server.RequestCount() - before, c.sent ? 1u : 0u) << c.what;
    if (c.sent) {
      // Only the two cloak cases in the table are sent, hence the fixed type.
      EXPECT_EQ(test::FormFields(server.Requests().back().body).at("type"), "cloak");
    }
  }
  // A missing file and a folder in place of a file get the same message as a file that is no
  // image.
  UploadImage(deployment, window, window, session, files / "missing.png", ImageKind::Skin, 2000ms);
  UploadImage(deployment, window, window, session, files.path().string(), ImageKind::Skin, 2000ms);
  std::size_t refused = 2;
#ifndef _WIN32  // a named pipe in a folder
  // A named pipe is refused at once: nobody may ever write to it.
  const std::string pipe = files / "pipe.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const auto started = std::chrono::steady_clock::now();
  UploadImage(deployment, window, window, session, pipe, ImageKind::Skin, 2000ms);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1000ms);
  ++refused;
#endif
  // One message for each refused path and nothing else, so no attempt reported an upload or a lost
  // connection.
  EXPECT_EQ(window.Calls(), std::vector<std::string>(refused, "message Неправильный формат файла изображения!"));
}

TEST_F(UploadTest, AFailedRequestShowsNoConnectionAndNoMessage) {
  const std::string path = files.Write("skin.png", MakePng(64, 32, 8, 6, 8224));
  // One reply fails at once and the other only through the 300 ms time-out; the window must see
  // the same single call for both.
  for (FaultReply reply : {FaultReply::Status(500), FaultReply::Silent()}) {
    test::WindowRecorder recorder;
    server.Script(reply);
    UploadImage(deployment, recorder, recorder, session, path, ImageKind::Skin, 300ms);
    EXPECT_EQ(recorder.Calls(), std::vector<std::string>{"screen 3"});
  }
}

}  // namespace
}  // namespace brv::account
