// Kept under Qt: the skin's JPEG decoding into Qt's pictures (QImage), with Qt's JPEG writer making the input.
#include "launcher/jpeg.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

#include "launcher/skin.h"
#include "tests/launcher/window_fixture.h"

namespace brv::test {
namespace {

using launcher::DecodeJpeg;

// A picture with four coloured quarters, written by Qt's own JPEG writer.
QByteArray QuartersJpeg(QSize size, bool grey) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Integer halves: for 33 by 17 they are 16 and 8, so the right and lower quarters get the odd
  // column and row.
  const int w = size.width() / 2, h = size.height() / 2;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const QColor colour = x < w ? (y < h ? QColor(220, 30, 30) : QColor(30, 200, 30))
                                  : (y < h ? QColor(30, 30, 220) : QColor(240, 240, 20));
      image.setPixelColor(x, y, colour);
    }
  // From an 8-bit grey image Qt writes a JPEG with a single component, which takes the decoder
  // down another path than colour.
  if (grey) image = image.convertToFormat(QImage::Format_Grayscale8);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(95);
  // EXPECT and not ASSERT, since ASSERT needs a function that returns void.
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  return bytes;
}

// JPEG loses detail, so each channel may be off by up to 15: a red of 220 accepts 205 to 235.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 && std::abs(a.blue() - b.blue()) < 16;
}

class JpegTest : public WindowTest {};

TEST_F(JpegTest, DecodesColourAndGreyPictures) {
  const QImage colour = DecodeJpeg(QuartersJpeg({64, 32}, false));
  ASSERT_EQ(colour.size(), QSize(64, 32));
  EXPECT_EQ(colour.format(), QImage::Format_RGB32);
  // The samples lie 8 pixels inside their quarters, away from the borders at x = 32 and y = 16
  // where compression blends colours.
  EXPECT_TRUE(Near(colour.pixelColor(8, 8), QColor(220, 30, 30)));
  EXPECT_TRUE(Near(colour.pixelColor(8, 24), QColor(30, 200, 30)));
  EXPECT_TRUE(Near(colour.pixelColor(40, 8), QColor(30, 30, 220)));
  EXPECT_TRUE(Near(colour.pixelColor(40, 24), QColor(240, 240, 20)));

  // Neither side is a multiple of the 8-pixel JPEG block, so the decoder must cut off the padding
  // of the last blocks.
  const QImage grey = DecodeJpeg(QuartersJpeg({33, 17}, true));
  ASSERT_EQ(grey.size(), QSize(33, 17));
  EXPECT_EQ(grey.pixelColor(2, 2).red(), grey.pixelColor(2, 2).blue());
}

TEST_F(JpegTest, BrokenBytesGiveANullPictureAndNeverEndTheProgram) {
  const QByteArray good = QuartersJpeg({64, 32}, false);
  for (const QByteArray& bytes : {QByteArray(), QByteArray("not a picture"), good.left(2), good.left(good.size() / 2),
                                  QByteArray(good).replace(2, 40, QByteArray(40, '\xff'))}) {
    // A decoder may fill in the rest of a damaged picture, so both a null picture and one of full
    // size pass, but no other size does.
    EXPECT_TRUE(DecodeJpeg(bytes).isNull() || DecodeJpeg(bytes).size() == QSize(64, 32));
  }
  // These two inputs hold no picture header at all, so here only null will do.
  EXPECT_TRUE(DecodeJpeg(QByteArray("not a picture")).isNull());
  EXPECT_TRUE(DecodeJpeg(good.left(2)).isNull());
}

TEST_F(JpegTest, AMissingSkinPictureIsNull) {
  EXPECT_TRUE(launcher::SkinPicture(QStringLiteral("noSuchControl")).isNull());
  EXPECT_TRUE(launcher::SkinFrames(QStringLiteral("noSuchList")).empty());
}

}  // namespace
}  // namespace brv::test
