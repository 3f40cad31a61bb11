#include "tools/skingen/glass.h"

#include "tools/skingen/paint.h"

#include <QLinearGradient>

namespace brv::skingen {

namespace {

QPainterPath Rounded(const QRectF& rect, qreal radius) {
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  return shape;
}

}  // namespace

QPainterPath GlassShape(QSize size) {
  return Rounded(QRectF(4, 3, size.width() - 8, size.height() - 8), 14);
}

QImage PaintGlass(const QImage& under, const QRect& rect) {
  const QImage backdrop = Crop(under, rect);
  QImage glass = backdrop;
  const QPainterPath shape = GlassShape(rect.size());
  QPainter painter(&glass);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintSoftShadow(painter, shape, QPointF(0, 1.5), 1, QColor(0, 10, 30, 100));
  painter.save();
  painter.setClipPath(shape);
  painter.drawImage(0, 0, Frosted(backdrop, kGlassWhiteness, 6));
  // A little more white at the top, as if the light fell from above.
  QLinearGradient sheen(0, 0, 0, rect.height());
  sheen.setColorAt(0, QColor(255, 255, 255, 40));
  sheen.setColorAt(0.4, QColor(255, 255, 255, 0));
  painter.fillRect(glass.rect(), sheen);
  painter.restore();
  // A bright inner edge and a faint dark outer one keep the outline crisp
  // over light and dark ground alike.
  painter.strokePath(Rounded(QRectF(4.75, 3.75, rect.width() - 9.5, rect.height() - 9.5), 13.25),
                     QPen(QColor(255, 255, 255, 235), 1.5));
  painter.strokePath(Rounded(QRectF(3.5, 2.5, rect.width() - 7, rect.height() - 7), 14.5),
                     QPen(QColor(20, 40, 70, 70), 1));
  painter.end();
  BlendEdges(glass, backdrop, 2);
  return glass;
}

}  // namespace brv::skingen
