/*
 * Encodes the skin's pictures and texts in memory, checks JPEGs and bitmaps for the window's
 * transparent colour, and writes the bytes under the assets folder. A picture or text method
 * stores its bytes with WriteFile first and then adds a row to entries_. Since WriteFile throws on
 * failure, a row stands for a file that was really written. WriteCatalogue turns the rows into the
 * README, so it has to be called after the other files are done.
 */
#include "tools/skingen/output.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

#include "tools/rgb_jpeg.h"

namespace brv::skingen {
namespace {

constexpr int kJpegQuality = 92;
constexpr int kNudgeRounds = 8;

// The JPEG bytes of an RGB888 picture.
QByteArray EncodeJpeg(const QImage& rgb) {
  std::string bytes, message;
  if (!jpeg::EncodeRgb(rgb.constBits(), rgb.width(), rgb.height(), static_cast<std::size_t>(rgb.bytesPerLine()),
                       kJpegQuality, bytes, message))
    throw std::runtime_error("JPEG encoding failed: " + message);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QImage DecodeJpeg(const QByteArray& bytes, QSize size, J_DCT_METHOD method) {
  jpeg::RgbPicture picture;
  std::string message;
  if (!jpeg::DecodeRgb(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), method, picture,
                       message))
    throw std::runtime_error("JPEG decoding failed: " + message);
  // Jpeg applies coordinates found in the decoded picture to its source, so both must have the
  // same dimensions.
  if (QSize(picture.width, picture.height) != size)
    throw std::runtime_error("JPEG decoding failed: decoded size differs");
  // The QImage only borrows picture.rgb, which dies with this function, so copy() must give the
  // result its own pixels. The row length is passed because these rows are packed, while QImage
  // otherwise expects rows padded to four bytes.
  return QImage(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888).copy();
}

bool IsKey(QRgb pixel) { return qRed(pixel) == 255 && qGreen(pixel) == 0 && qBlue(pixel) == 0; }

// Takes the edge off the reds around (x, y), so that the encoder no longer
// rounds them to pure red.
void NudgeAround(QImage& rgb, int x, int y) {
  // Works on a block of 5 by 5 pixels, cut off at the picture's borders, because JPEG lets
  // neighbours influence each other. Pure red 255, 0, 0 becomes 236, 14, 14. Nudging a pixel again
  // changes nothing, so later rounds gain only from pixels not reached before.
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= rgb.width() || py >= rgb.height()) continue;
      const QRgb p = rgb.pixel(px, py);
      rgb.setPixel(px, py, qRgb(std::min(qRed(p), 236), std::max(qGreen(p), 14), std::max(qBlue(p), 14)));
    }
  }
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile collects the data in a temporary file and puts it in place at commit(), so a failed
  // write leaves an earlier file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

QString SizeText(const QImage& picture) {
  return QStringLiteral("%1×%2").arg(picture.width()).arg(picture.height());
}

}  // namespace

bool HasKeyColour(const QImage& picture) {
  // In RGB32 each pixel is one QRgb, which lets the rows be read through a pointer. An empty
  // picture yields false.
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    if (std::any_of(row, row + rgb.width(), IsKey)) return true;
  }
  return false;
}

SkinWriter::SkinWriter(const QString& assetsDir) : assetsDir_(assetsDir) {}

QString SkinWriter::PathOf(const QString& relativePath) const { return QDir(assetsDir_).filePath(relativePath); }

QImage SkinWriter::Jpeg(const QString& name, const QImage& picture, const QString& where) {
  QImage source = picture.convertToFormat(QImage::Format_RGB888);
  // Each round encodes source once and checks those same bytes with all three decoders, which
  // round differently. Nudges go into source only, so they take effect with the next round's
  // encoding.
  for (int round = 0; round < kNudgeRounds; ++round) {
    const QByteArray bytes = EncodeJpeg(source);
    bool clean = true;
    QImage usual;
    for (J_DCT_METHOD method : {JDCT_ISLOW, JDCT_IFAST, JDCT_FLOAT}) {
      const QImage decoded = DecodeJpeg(bytes, source.size(), method).convertToFormat(QImage::Format_RGB32);
      if (method == JDCT_ISLOW) usual = decoded;
      for (int y = 0; y < decoded.height(); ++y) {
        for (int x = 0; x < decoded.width(); ++x) {
          if (IsKey(decoded.pixel(x, y))) {
            NudgeAround(source, x, y);
            clean = false;
          }
        }
      }
    }
    if (clean) {
      const QString file = QStringLiteral("skin/%1.jpg").arg(name);
      // These are the very bytes that passed the check; encoding again is not needed.
      WriteFile(PathOf(file), bytes);
      entries_.push_back({file, SizeText(picture), where});
      return usual;
    }
  }
  throw std::runtime_error("pure red remains in " + name.toStdString());
}

void SkinWriter::Bitmap(const QString& name, const QImage& picture, const QString& where) {
  BitmapFile(QStringLiteral("skin/%1.bmp").arg(name), picture, where);
}

void SkinWriter::BitmapFile(const QString& relativePath, const QImage& picture, const QString& where) {
  // BMP stores the pixels without loss, so checking before encoding is enough, unlike in Jpeg.
  if (HasKeyColour(picture)) throw std::runtime_error("pure red in " + relativePath.toStdString());
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // RGB32 has no alpha channel, and Qt writes such a picture with 24 bits a pixel; the header
    // check below confirms it.
    picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
  }
  // The window's image lists take 24-bit bitmaps: the bit count lies at
  // offset 28 of the file.
  if (bytes.size() < 30 || static_cast<unsigned char>(bytes[28]) != 24 || bytes[29] != 0) {
    throw std::runtime_error("not a 24-bit bitmap: " + relativePath.toStdString());
  }
  WriteFile(PathOf(relativePath), bytes);
  entries_.push_back({relativePath, SizeText(picture), where});
}

void SkinWriter::Png(const QString& relativePath, const QImage& picture, const QString& where) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // ARGB32 keeps the transparency. Pure red is not looked for here.
    if (!picture.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
      throw std::runtime_error("cannot encode " + relativePath.toStdString());
    }
  }
  WriteFile(PathOf(relativePath), bytes);
  entries_.push_back({relativePath, SizeText(picture), where});
}

void SkinWriter::Text(const QString& relativePath, const QString& text, const QString& what) {
  WriteFile(PathOf(relativePath), text.toUtf8());
  entries_.push_back({relativePath, QStringLiteral("text"), what});
}

void SkinWriter::WriteCatalogue(const QString& introduction) const {
  QString text = introduction;
  text += QStringLiteral("\n| File | Size | Where it sits |\n|---|---|---|\n");
  for (const Entry& entry : entries_) {
    // The three texts go in through one arg() call, so a percent sign and digit inside one of them
    // is not taken for a placeholder.
    text += QStringLiteral("| `%1` | %2 | %3 |\n").arg(entry.file, entry.size, entry.where);
  }
  WriteFile(PathOf(QStringLiteral("skin/README.md")), text.toUtf8());
}

}  // namespace brv::skingen
