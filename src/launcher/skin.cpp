/*
 * Turns resources embedded in the program into Qt images, cursors and an icon. Each loader reads
 * the bytes through ResourceBytes, which gives an empty array when a resource is missing, so
 * decoding fails and the caller gets a null image, an empty icon or a standard cursor.
 */
#include "launcher/skin.h"

#include <QFile>
#include <QPixmap>
#include <QStringList>

#include "launcher/jpeg.h"

namespace brv::launcher {
namespace {

QByteArray ResourceBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

struct CursorArt {
  const char* resource;
  Qt::CursorShape fallback;
};

CursorArt ArtOf(SkinCursor cursor) {
  switch (cursor) {
    case SkinCursor::Drag: return {"cursora", Qt::ArrowCursor};
    case SkinCursor::Text: return {"cursort", Qt::IBeamCursor};
    case SkinCursor::Link: return {"cursorl", Qt::PointingHandCursor};
  }
  // Reached by a number outside the enum, which a cast can produce.
  return {"cursora", Qt::ArrowCursor};
}

// hotspots.txt: one line per cursor, "name x y"; "#" starts a comment.
QPoint HotSpotOf(const QString& name) {
  const QString text = QString::fromUtf8(ResourceBytes(QStringLiteral(":/cursors/hotspots.txt")));
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // A line "cursora.png 3 4 # tip" becomes the parts "cursora.png", "3" and "4"; the name is
    // then compared without its extension. Blank and comment lines have too few parts and are
    // skipped.
    const QStringList parts = line.section(QLatin1Char('#'), 0, 0).simplified().split(QLatin1Char(' '));
    if (parts.size() < 3 || parts[0].section(QLatin1Char('.'), 0, 0) != name) continue;
    bool xOk = false, yOk = false;
    const int x = parts[1].toInt(&xOk);
    const int y = parts[2].toInt(&yOk);
    if (xOk && yOk) return {x, y};
  }
  // With no usable line the cursor points with its top left corner.
  return {0, 0};
}

}  // namespace

QCursor LoadSkinCursor(SkinCursor cursor) {
  const CursorArt art = ArtOf(cursor);
  const QString name = QString::fromLatin1(art.resource);
  QPixmap picture;
  if (!picture.loadFromData(ResourceBytes(QStringLiteral(":/cursors/%1.png").arg(name)), "PNG"))
    return QCursor(art.fallback);
  const QPoint hot = HotSpotOf(name);
  return QCursor(picture, hot.x(), hot.y());
}

QImage SkinPicture(const QString& name) {
  return DecodeJpeg(ResourceBytes(QStringLiteral(":/skin/%1.jpg").arg(name)));
}

QImage SkinBitmap(const QString& name) {
  QImage image;
  if (!image.loadFromData(ResourceBytes(QStringLiteral(":/skin/%1.bmp").arg(name)), "BMP")) return {};
  return image.convertToFormat(QImage::Format_RGB32);
}

std::vector<QImage> SkinFrames(const QString& list) {
  std::vector<QImage> frames;
  // Numbering must start at 0 without gaps: with frames 0, 1 and 3 present, the result holds two.
  for (int index = 0;; ++index) {
    QImage frame = SkinBitmap(QStringLiteral("%1_%2").arg(list).arg(index));
    if (frame.isNull()) break;
    frames.push_back(std::move(frame));
  }
  return frames;
}

QIcon ProgramIcon() {
  QPixmap picture;
  if (!picture.loadFromData(ResourceBytes(QStringLiteral(":/icon/brindlevale-256.png")), "PNG")) return {};
  return QIcon(picture);
}

}  // namespace brv::launcher
