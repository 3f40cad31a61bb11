#include "tools/skingen/logo.h"

#include "tools/skingen/paint.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace brv::skingen {
namespace {

constexpr int kCell = 4;          // pixels per block of a letter
constexpr int kSideDepth = 6;     // the raised side under the letters
constexpr qreal kRimWidth = 2.5;  // the dark rim around letters and side

const QColor kRim(46, 26, 12);
const QColor kSide(132, 66, 20);

// Which cells of the name are set: the name drawn small in bold, cut to its
// ink and turned into a grid of on and off cells.
QImage LetterCells(const QString& name, int pixelSize) {
  QFont font = SkinFont(pixelSize, true);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  const QFontMetricsF metrics(font);
  QImage ink(static_cast<int>(metrics.horizontalAdvance(name)) + 8, static_cast<int>(metrics.height()) + 8,
             QImage::Format_ARGB32_Premultiplied);
  ink.fill(Qt::transparent);
  {
    QPainter painter(&ink);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(4, 4 + metrics.ascent()), name);
  }
  QRect used;
  for (int y = 0; y < ink.height(); ++y) {
    for (int x = 0; x < ink.width(); ++x) {
      if (qAlpha(ink.pixel(x, y)) >= 120) used |= QRect(x, y, 1, 1);
    }
  }
  QImage cells(used.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < used.height(); ++y) {
    for (int x = 0; x < used.width(); ++x) {
      const bool on = qAlpha(ink.pixel(used.left() + x, used.top() + y)) >= 120;
      cells.setPixel(x, y, on ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
  }
  return cells;
}

bool CellOn(const QImage& cells, int x, int y) {
  return x >= 0 && y >= 0 && x < cells.width() && y < cells.height() && qGray(cells.pixel(x, y)) > 127;
}

QPainterPath CellShape(const QImage& cells, QPointF origin) {
  QPainterPath shape;
  for (int y = 0; y < cells.height(); ++y) {
    for (int x = 0; x < cells.width(); ++x) {
      if (CellOn(cells, x, y)) shape.addRect(origin.x() + x * kCell, origin.y() + y * kCell, kCell, kCell);
    }
  }
  return shape.simplified();
}

// Gold from a light top to a deep orange bottom, each block a little
// different, lit on its top edge and shaded on its bottom edge.
void PaintFaceBlocks(QPainter& painter, const QImage& cells, QPointF origin) {
  const int rows = cells.height();
  for (int y = 0; y < rows; ++y) {
    const qreal t = rows > 1 ? static_cast<qreal>(y) / (rows - 1) : 0;
    const QColor base = t < 0.5 ? Mix(QColor(255, 236, 132), QColor(250, 190, 56), t * 2)
                                : Mix(QColor(250, 190, 56), QColor(226, 124, 28), (t - 0.5) * 2);
    for (int x = 0; x < cells.width(); ++x) {
      if (!CellOn(cells, x, y)) continue;
      const QRectF block(origin.x() + x * kCell, origin.y() + y * kCell, kCell, kCell);
      painter.fillRect(block, Scaled(base, 0.96 + 0.08 * CellNoise(x, y, 77)));
      if (!CellOn(cells, x, y - 1)) painter.fillRect(QRectF(block.left(), block.top(), kCell, 1), QColor(255, 252, 220));
      if (!CellOn(cells, x, y + 1)) {
        painter.fillRect(QRectF(block.left(), block.bottom() - 1, kCell, 1), QColor(150, 70, 10, 160));
      }
    }
  }
}

constexpr int kTexels = 8;  // cells along each side of a face of the logo mark

// One face of the mark's block: grass all over for the top; dirt under a
// fringe of grass hanging down unevenly for the sides.
QImage FaceTexture(bool top) {
  QImage texture(kTexels, kTexels, QImage::Format_RGB32);
  for (int y = 0; y < kTexels; ++y) {
    for (int x = 0; x < kTexels; ++x) {
      const double noise = CellNoise(x, y, top ? 31 : 32);
      const bool grass = top || y < 2 || (y == 2 && CellNoise(x, 0, 33) > 0.45);
      const QColor base = top ? QColor(112, 186, 64) : grass ? QColor(98, 170, 56) : QColor(138, 98, 62);
      texture.setPixelColor(x, y, Scaled(base, 0.9 + 0.2 * noise));
    }
  }
  return texture;
}

// Maps texture onto the quadrilateral corners (top left, top right, bottom
// right, bottom left), then darkens it to light.
void PaintTexturedFace(QPainter& painter, const QImage& texture, const QPolygonF& corners, qreal light) {
  QTransform map;
  const QPolygonF cells({QPointF(0, 0), QPointF(kTexels, 0), QPointF(kTexels, kTexels), QPointF(0, kTexels)});
  if (!QTransform::quadToQuad(cells, corners, map)) return;
  QPainterPath face;
  face.addPolygon(corners);
  face.closeSubpath();
  painter.save();
  painter.setClipPath(face);
  painter.setTransform(map, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // A little beyond the face, so no seam of the background shows at its edge.
  painter.drawImage(QRectF(-0.2, -0.2, kTexels + 0.4, kTexels + 0.4), texture);
  painter.restore();
  if (light < 1) painter.fillPath(face, QColor(20, 10, 0, static_cast<int>((1 - light) * 255)));
}

}  // namespace

void PaintLogo(QPainter& painter, const QRectF& area, const QString& name) {
  // The largest name that fits the area with its side and rim.
  QImage cells;
  for (int size = 40; size >= 8; --size) {
    cells = LetterCells(name, size);
    if (cells.width() * kCell + 2 * kRimWidth <= area.width() &&
        cells.height() * kCell + kSideDepth + 2 * kRimWidth + 4 <= area.height()) {
      break;
    }
  }
  const QPointF origin(std::round(area.center().x() - cells.width() * kCell / 2.0),
                       std::round(area.top() + kRimWidth + 1));
  const QPainterPath face = CellShape(cells, origin);
  QPainterPath body = face;
  for (int dy = 1; dy <= kSideDepth; ++dy) body = body.united(face.translated(0, dy));
  body = body.simplified();

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  PaintSoftShadow(painter, body, QPointF(0, 4), 4, QColor(10, 14, 40, 150));
  painter.strokePath(body, QPen(kRim, 2 * kRimWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.fillPath(body, kSide);
  // The side darkens downwards, away from the light.
  QLinearGradient side(0, origin.y(), 0, origin.y() + cells.height() * kCell + kSideDepth);
  side.setColorAt(0, QColor(0, 0, 0, 0));
  side.setColorAt(1, QColor(40, 10, 0, 110));
  painter.fillPath(body, side);
  painter.setRenderHint(QPainter::Antialiasing, false);
  PaintFaceBlocks(painter, cells, origin);
  painter.restore();
}

void PaintLogoMark(QPainter& painter, const QRectF& square, const QString& letter) {
  // An upright block in the usual three-quarter view, its faces textured in
  // coarse cells: a grass top and two dirt sides under a grass fringe, the
  // right one lit by the sun.
  const qreal s = square.width();
  const QPointF c(square.center().x(), square.top() + s * 0.5);
  const qreal half = s * 0.42;     // half the block's width
  const qreal rise = half * 0.52;  // vertical half of the top face
  const qreal height = s * 0.46;   // the sides' height
  const QPointF top(c.x(), c.y() - rise - height / 2);
  const QPointF left(c.x() - half, top.y() + rise);
  const QPointF right(c.x() + half, top.y() + rise);
  const QPointF front(c.x(), top.y() + 2 * rise);
  const QPointF down(0, height);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  outline.addPolygon(QPolygonF({top, right, right + down, front + down, left + down, left}));
  outline.closeSubpath();
  PaintSoftShadow(painter, outline, QPointF(0, s * 0.03), std::max(1, static_cast<int>(s / 40)),
                  QColor(0, 0, 0, 120));
  PaintTexturedFace(painter, FaceTexture(true), {top, right, front, left}, 1.0);
  PaintTexturedFace(painter, FaceTexture(false), {left, front, front + down, left + down}, 0.74);
  PaintTexturedFace(painter, FaceTexture(false), {front, right, right + down, front + down}, 0.92);
  painter.strokePath(outline, QPen(QColor(34, 24, 14), std::max(1.0, s / 64), Qt::SolidLine, Qt::RoundCap,
                                   Qt::RoundJoin));
  painter.setPen(QPen(QColor(255, 255, 220, 110), std::max(1.0, s / 128)));
  painter.drawLine(left, front);
  painter.drawLine(front, right);

  // The letter in the logo's gold, standing in front of the block.
  const QFont font = SkinFont(s * 0.42, true);
  QPainterPath glyph;
  glyph.addText(0, 0, font, letter);
  const QRectF box = glyph.boundingRect();
  glyph.translate(c.x() - box.center().x(), front.y() + height * 0.42 - box.center().y());
  painter.strokePath(glyph, QPen(kRim, s * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QLinearGradient gold(0, glyph.boundingRect().top(), 0, glyph.boundingRect().bottom());
  gold.setColorAt(0, QColor(255, 236, 132));
  gold.setColorAt(0.5, QColor(250, 190, 56));
  gold.setColorAt(1, QColor(226, 124, 28));
  painter.fillPath(glyph, gold);
  painter.restore();
}

}  // namespace brv::skingen
