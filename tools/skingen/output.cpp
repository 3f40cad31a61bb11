#include "tools/skingen/output.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <csetjmp>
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

// libjpeg reports errors by calling error_exit, which must not return: jump
// back to the call and turn the error into an exception there.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->back, 1);
}

// The JPEG bytes of an RGB888 picture, or an empty array with message set.
// Only plain C objects live in this frame, so the jump skips no destructor.
bool EncodeJpegRaw(const QImage& rgb, unsigned char** bytes, unsigned long* size, JpegErrors& errors) {
  jpeg_compress_struct info{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnJpegError;
  if (setjmp(errors.back)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, bytes, size);
  info.image_width = static_cast<JDIMENSION>(rgb.width());
  info.image_height = static_cast<JDIMENSION>(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  info.optimize_coding = TRUE;
  // Full colour resolution: thin white captions on red or blue bars would
  // otherwise get coloured fringes.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

QByteArray EncodeJpeg(const QImage& rgb) {
  JpegErrors errors{};
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  const bool done = EncodeJpegRaw(rgb, &bytes, &size, errors);
  QByteArray result;
  if (done) result = QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
  std::free(bytes);
  if (!done) throw std::runtime_error(std::string("JPEG encoding failed: ") + errors.message);
  return result;
}

QImage DecodeJpeg(const QByteArray& bytes, QSize size, J_DCT_METHOD method) {
  jpeg::RgbPicture picture;
  std::string message;
  if (!jpeg::DecodeRgb(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), method, picture,
                       message))
    throw std::runtime_error("JPEG decoding failed: " + message);
  if (QSize(picture.width, picture.height) != size) throw std::runtime_error("JPEG decoding failed: decoded size differs");
  return QImage(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888).copy();
}

bool IsKey(QRgb pixel) { return qRed(pixel) == 255 && qGreen(pixel) == 0 && qBlue(pixel) == 0; }

// Takes the edge off the reds around (x, y), so that the encoder no longer
// rounds them to pure red.
void NudgeAround(QImage& rgb, int x, int y) {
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
  if (HasKeyColour(picture)) throw std::runtime_error("pure red in " + relativePath.toStdString());
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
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
    text += QStringLiteral("| `%1` | %2 | %3 |\n").arg(entry.file, entry.size, entry.where);
  }
  WriteFile(PathOf(QStringLiteral("skin/README.md")), text.toUtf8());
}

}  // namespace brv::skingen
