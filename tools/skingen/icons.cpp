/*
 * Paints an icon in three states on the piece of canvas it will cover. PaintIconPicture lays a
 * blurred, tinted tile on the crop, then the symbol and the caption. The symbol is painted on a
 * transparent layer of its own, so Greyed can drain its colour for the normal state without
 * touching the tile. Hover and pressed share the coloured symbol, and pressed differs by a darker
 * tile and by contents that sit slightly lower.
 */
#include "tools/skingen/icons.h"

#include "tools/skingen/layout.h"
#include "tools/skingen/paint.h"
#include "tools/skingen/palette.h"

#include <QLinearGradient>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brv::skingen {
namespace {

enum class IconState { Normal, Hover, Pressed };

constexpr QPointF kSymbolCentre{52, 37};
const QRectF kTile{4.5, 3.5, 95, 109};
const QRectF kCaptionBox{8, 70, 88, 38};

QStringList CaptionOf(IconKind kind) {
  switch (kind) {
    case IconKind::Site:
      return {QStringLiteral("САЙТ"), QStringLiteral("ПРОЕКТА")};
    case IconKind::Vk:
      return {QStringLiteral("ГРУППА"), QStringLiteral("ВКОНТАКТЕ")};
    case IconKind::Screenshots:
      return {QStringLiteral("СНИМКИ"), QStringLiteral("ЭКРАНА")};
    case IconKind::Options:
      return {QStringLiteral("ОПЦИИ"), QStringLiteral("КЛИЕНТА")};
  }
  // Reached only with a value outside the enum. The switch has no default, so compilers can warn
  // when a new kind has no caption.
  return {};
}

// A globe of the web: blue sea, green land, white grid of meridians.
void PaintGlobe(QPainter& painter, QPointF c) {
  constexpr qreal r = 24;
  QPainterPath ball;
  ball.addEllipse(c, r, r);
  QRadialGradient sea(c - QPointF(8, 9), r * 1.5);
  sea.setColorAt(0, QColor(120, 196, 250));
  sea.setColorAt(1, QColor(28, 98, 178));
  painter.fillPath(ball, sea);
  painter.save();
  // The grid lines are drawn too long and trimmed by this clip. Those at half the radius run 24 to
  // either side, while the ball there is only 20.8 wide on each side.
  painter.setClipPath(ball);
  // The points are offsets from the globe's centre, so the land moves along with it.
  auto land = [&](std::initializer_list<QPointF> points) {
    QPolygonF polygon;
    for (const QPointF& p : points) polygon << c + p;
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    painter.fillPath(path, QColor(104, 186, 82));
  };
  land({{-20, -12}, {-8, -20}, {-2, -14}, {-6, -6}, {-2, 2}, {-10, 8}, {-14, 2}, {-22, -2}});
  land({{4, -18}, {16, -14}, {22, -4}, {14, 2}, {8, -4}, {2, -8}});
  land({{2, 6}, {12, 6}, {16, 14}, {8, 22}, {2, 16}});
  painter.setPen(QPen(QColor(255, 255, 255, 150), 1.4));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(c, r * 0.45, r);
  painter.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
  painter.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
  painter.drawLine(c + QPointF(-r, -r * 0.5), c + QPointF(r, -r * 0.5));
  painter.drawLine(c + QPointF(-r, r * 0.5), c + QPointF(r, r * 0.5));
  painter.restore();
  // The clip is gone by now, so the outline keeps its full width instead of losing the outer half.
  painter.strokePath(ball, QPen(QColor(20, 70, 130), 1.6));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 90));
  painter.drawEllipse(c + QPointF(-9, -11), 6, 4);
}

// The letters VK in a rounded blue square: a plain sign, not the network's
// own artwork.
void PaintVk(QPainter& painter, QPointF c) {
  const QRectF square(c.x() - 24, c.y() - 24, 48, 48);
  QPainterPath shape;
  shape.addRoundedRect(square, 12, 12);
  QLinearGradient blue(0, square.top(), 0, square.bottom());
  blue.setColorAt(0, QColor(92, 142, 204));
  blue.setColorAt(1, QColor(52, 100, 160));
  painter.fillPath(shape, blue);
  painter.strokePath(shape, QPen(QColor(36, 72, 120), 1.4));
  const QStringList letters{QStringLiteral("VK")};
  DrawCentredLines(painter, square, letters, SkinFont(23, true), Qt::white, QColor(20, 50, 90, 160), QPointF(0, 1));
}

// Two photographs, one behind the other; the front one shows a sunny,
// blocky landscape.
void PaintScreenshots(QPainter& painter, QPointF c) {
  auto photo = [&](qreal angle, QPointF offset, bool front) {
    painter.save();
    // The frame is centred on the origin, so moving first and turning second makes the photograph
    // turn about its own middle.
    painter.translate(c + offset);
    painter.rotate(angle);
    const QRectF frame(-23, -18, 46, 36);
    QPainterPath framePath;
    framePath.addRoundedRect(frame, 2, 2);
    PaintSoftShadow(painter, framePath, QPointF(0, 1.5), 1, QColor(0, 0, 0, 110));
    painter.fillPath(framePath, QColor(250, 250, 246));
    // The wider margin below gives the look of an instant print. The picture inside is 39 by 25.5.
    const QRectF inside = frame.adjusted(3.5, 3.5, -3.5, -7);
    if (front) {
      QLinearGradient sky(0, inside.top(), 0, inside.bottom());
      sky.setColorAt(0, QColor(80, 160, 230));
      sky.setColorAt(1, QColor(180, 220, 246));
      painter.fillRect(inside, sky);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(255, 214, 70));
      painter.drawRect(QRectF(inside.right() - 11, inside.top() + 3, 6, 6));
      const qreal steps[] = {10, 7, 7, 11, 13, 9, 6, 8};
      const qreal stepWidth = inside.width() / 8;
      for (int i = 0; i < 8; ++i) {
        // Each of the eight columns is 4.875 wide. The extra 0.5 makes neighbours overlap, since
        // antialiased edges that merely touch would let the sky shine through as thin seams.
        const QRectF hill(inside.left() + i * stepWidth, inside.bottom() - steps[i], stepWidth + 0.5, steps[i]);
        painter.fillRect(hill, QColor(86, 164, 62));
        painter.fillRect(QRectF(hill.left(), hill.top(), hill.width(), 1.5), QColor(132, 204, 92));
      }
    } else {
      painter.fillRect(inside, QColor(150, 170, 190));
    }
    painter.strokePath(framePath, QPen(QColor(120, 120, 120), 1));
    painter.restore();
  };
  // The back photograph has to be painted first, as the front one partly covers it.
  photo(-10, QPointF(-4, -2), false);
  photo(5, QPointF(3, 3), true);
}

// A gear with eight teeth and a hole.
void PaintGear(QPainter& painter, QPointF c) {
  QPainterPath gear;
  gear.addEllipse(c, 18, 18);
  for (int tooth = 0; tooth < 8; ++tooth) {
    QPainterPath cog;
    // A tooth reaches from 13 to 25 above the centre, so its inner end is buried in the disc of
    // radius 18 and the union leaves no gap. The extra 22.5 degrees in the turn below put the
    // gaps, not the teeth, straight up and to the sides.
    cog.addRoundedRect(QRectF(-5, -25, 10, 12), 2, 2);
    QTransform turn;
    turn.translate(c.x(), c.y());
    turn.rotate(tooth * 45 + 22.5);
    gear = gear.united(turn.map(cog));
  }
  QPainterPath hole;
  hole.addEllipse(c, 7.5, 7.5);
  // The hole is truly cut out, so the tile shows through it, and the single path lets one stroke
  // outline the teeth and the hole.
  gear = gear.subtracted(hole).simplified();
  QLinearGradient metal(0, c.y() - 25, 0, c.y() + 25);
  metal.setColorAt(0, QColor(255, 190, 88));
  metal.setColorAt(1, QColor(224, 112, 24));
  painter.fillPath(gear, metal);
  painter.strokePath(gear, QPen(QColor(150, 66, 10), 1.4));
  painter.setPen(QPen(QColor(255, 236, 190, 150), 1.4));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(c, 13, 13);
}

QImage PaintSymbol(IconKind kind) {
  QImage layer(kIconSize, QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  QPainter painter(&layer);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (kind) {
    case IconKind::Site:
      PaintGlobe(painter, kSymbolCentre);
      break;
    case IconKind::Vk:
      PaintVk(painter, kSymbolCentre);
      break;
    case IconKind::Screenshots:
      PaintScreenshots(painter, kSymbolCentre);
      break;
    case IconKind::Options:
      PaintGear(painter, kSymbolCentre);
      break;
  }
  return layer;
}

// The symbol in light greys: the icons stay quiet until pointed at.
QImage Greyed(const QImage& symbol) {
  // The layer is premultiplied. Converting it gives plain colour values, so the grey can be worked
  // out and written back without regard to alpha, which is kept as it was.
  QImage grey = symbol.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      // The brightness is squeezed into 110 to 250: black gives 110 and white gives 110 + 140.
      // Blue is raised by 6 for a cool tint, and needs its own limit because 250 + 6 would
      // overflow the byte.
      const int level = std::clamp(110 + qGray(row[x]) * 55 / 100, 0, 255);
      row[x] = qRgba(level, level, level + 6 > 255 ? 255 : level + 6, qAlpha(row[x]));
    }
  }
  return grey;
}

QImage PaintIconPicture(const QImage& canvas, QPoint at, IconKind kind, IconState state) {
  const QImage background = Crop(canvas, QRect(at, kIconSize));
  QImage picture = background;
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath tile;
  tile.addRoundedRect(kTile, 12, 12);
  const bool lit = state != IconState::Normal;
  // Only the symbol and the caption move down when pressed; the tile stays where it is.
  const qreal sink = state == IconState::Pressed ? 1.5 : 0;
  // Dark glass: the ground behind blurred, so the busy blocks do not fight
  // with the symbol and the caption.
  painter.save();
  painter.setClipPath(tile);
  // At this point the picture still holds nothing but the ground. The blur has to come before the
  // tint and the symbol, or they would be smeared too.
  painter.drawImage(0, 0, Blurred(picture, 5));
  painter.restore();
  painter.fillPath(tile, state == IconState::Pressed ? QColor(8, 16, 32, 160)
                         : lit                       ? QColor(16, 40, 72, 140)
                                                     : QColor(8, 14, 26, 110));
  painter.strokePath(tile, lit ? QPen(QColor(140, 200, 244, 190), 1.4) : QPen(QColor(255, 255, 255, 60), 1));
  const QImage symbol = PaintSymbol(kind);
  painter.drawImage(QPointF(0, sink), lit ? symbol : Greyed(symbol));
  const QStringList caption = CaptionOf(kind);
  DrawCentredLines(painter, kCaptionBox.translated(0, sink), caption,
                   FitFont(caption, 13, 10, kCaptionBox.width(), true),
                   lit ? QColor(255, 255, 255) : QColor(218, 222, 228), QColor(0, 0, 0, 170), QPointF(0, 1));
  painter.end();
  // The background is the crop as it was before painting, which the blend needs as its reference
  // for the ground.
  BlendEdges(picture, background, 2);
  return picture;
}

}  // namespace

IconPictures PaintIcon(const QImage& canvas, QPoint at, IconKind kind) {
  // The three pictures are painted independently from the same crop, so they have the same size
  // and can be swapped in place.
  return {PaintIconPicture(canvas, at, kind, IconState::Normal), PaintIconPicture(canvas, at, kind, IconState::Hover),
          PaintIconPicture(canvas, at, kind, IconState::Pressed)};
}

}  // namespace brv::skingen
