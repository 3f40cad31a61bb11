/*
 * Draws three cursor pictures from vector paths and pairs each with its resource name and hotspot.
 * Each painter starts from a transparent square made by Blank. The arrow and the hand merge their
 * overlapping parts into one outline and share PaintOutlined, while the text beam is stroked twice
 * instead. The hotspots in PaintCursors are tied to the coordinates used in the paths, so a shape
 * that moves needs its hotspot moved too.
 */
#include "tools/skingen/cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace brv::skingen {
namespace {

constexpr int kCursorSize = 32;

QImage Blank() {
  QImage image(kCursorSize, kCursorSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so it has to be cleared before anything is blended
  // onto it.
  image.fill(Qt::transparent);
  return image;
}

// White shape, black outline, and a faint shadow below right.
void PaintOutlined(QImage& image, const QPainterPath& shape) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The order matters: the fill covers the shadow except where it sticks out, and the stroke comes
  // last so that the fill does not eat its inner half.
  painter.fillPath(shape.translated(1, 1.5), QColor(0, 0, 0, 60));
  painter.fillPath(shape, Qt::white);
  painter.strokePath(shape, QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QImage PaintMoveCursor() {
  const QPointF c(15.5, 15.5);
  QPainterPath shape;
  shape.addRect(QRectF(c.x() - 10, c.y() - 1.75, 20, 3.5));
  shape.addRect(QRectF(c.x() - 1.75, c.y() - 10, 3.5, 20));
  for (int turn = 0; turn < 4; ++turn) {
    QTransform rotation;
    rotation.translate(c.x(), c.y());
    rotation.rotate(turn * 90);
    // The triangle is defined pointing up from the origin. The transform turns it first and then
    // moves it to the centre, so the first tip lands at (15.5, 0.5) and the others at the same
    // distance on the other three sides.
    shape.addPolygon(rotation.map(QPolygonF({QPointF(0, -15), QPointF(5.5, -8.5), QPointF(-5.5, -8.5)})));
    shape.closeSubpath();
  }
  // With winding fill the crossing of the two bars counts as inside; simplified() then merges the
  // parts, so the outline does not run through the middle of the arrow.
  shape.setFillRule(Qt::WindingFill);
  QImage image = Blank();
  PaintOutlined(image, shape.simplified());
  return image;
}

QImage PaintTextCursor() {
  QPainterPath beam;
  beam.moveTo(12, 5);
  beam.quadTo(16, 5, 16, 8);
  beam.quadTo(16, 5, 20, 5);
  beam.moveTo(16, 8);
  beam.lineTo(16, 24);
  beam.moveTo(12, 27);
  beam.quadTo(16, 27, 16, 24);
  beam.quadTo(16, 27, 20, 27);
  QImage image = Blank();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The wide white stroke goes first. The black one over it is 1.8 of its 4 wide, which leaves a
  // white rim of 1.1 on either side.
  painter.strokePath(beam, QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.strokePath(beam, QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  return image;
}

QImage PaintHandCursor() {
  QPainterPath hand;
  hand.setFillRule(Qt::WindingFill);
  hand.addRoundedRect(QRectF(9.5, 1.5, 5.5, 17), 2.75, 2.75);   // the pointing finger
  hand.addRoundedRect(QRectF(14.5, 9.5, 5, 10), 2.5, 2.5);      // the folded fingers
  hand.addRoundedRect(QRectF(19, 10.5, 5, 10), 2.5, 2.5);
  hand.addRoundedRect(QRectF(23.5, 12, 4.5, 9), 2.25, 2.25);
  hand.addRoundedRect(QRectF(9.5, 14, 18.5, 13), 4, 4);         // the palm
  hand.addRect(QRectF(12, 24, 14, 5));                           // the wrist
  QPainterPath thumb;
  thumb.addRoundedRect(QRectF(-2.5, -8, 5, 13), 2.5, 2.5);
  QTransform place;
  place.translate(9, 20);
  place.rotate(-40);
  // The thumb is built around its own origin, turned 40 degrees anticlockwise and then moved to
  // the palm's left edge.
  hand.addPath(place.map(thumb));
  QImage image = Blank();
  PaintOutlined(image, hand.simplified());
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap));
  // Merging the parts removed the borders between the fingers, so they are drawn again in the
  // middle of each overlap: the last two fingers share 23.5 to 24, hence 23.75.
  painter.drawLine(QPointF(15, 11.5), QPointF(15, 16));
  painter.drawLine(QPointF(19.25, 12), QPointF(19.25, 17));
  painter.drawLine(QPointF(23.75, 13.5), QPointF(23.75, 17.5));
  return image;
}

}  // namespace

std::vector<CursorPicture> PaintCursors() {
  // The hotspots follow the shapes: the arrow's centre at 15.5, the middle of the beam between y 5
  // and 27, and the fingertip, which is centred on x 12.25 and starts at y 1.5.
  return {{QStringLiteral("cursora"), PaintMoveCursor(), QPoint(15, 15)},
          {QStringLiteral("cursort"), PaintTextCursor(), QPoint(16, 16)},
          {QStringLiteral("cursorl"), PaintHandCursor(), QPoint(12, 2)}};
}

}  // namespace brv::skingen
