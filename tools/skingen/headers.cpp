/*
 * Paints a rounded bar with a vertical gradient, gloss and a centred caption. PaintBar draws it
 * with the caller's painter, whose state it restores. PaintHeader cuts the header's place out of
 * the panel picture, lets PaintBar fill a copy of that crop, and passes both to BlendEdges once
 * the painter has ended.
 */
#include "tools/skingen/headers.h"

#include "tools/skingen/layout.h"
#include "tools/skingen/paint.h"
#include "tools/skingen/palette.h"

#include <QLinearGradient>

namespace brv::skingen {
namespace {

struct BarLook {
  QColor top, bottom, edge, textShadow;
};

// A deep red, never the window's transparent pure red.
BarLook LookOf(BarColour colour) {
  if (colour == BarColour::Red) {
    return {QColor(212, 58, 54), QColor(164, 30, 30), QColor(120, 18, 20), QColor(110, 10, 12, 200)};
  }
  return {Scaled(kBlue, 1.25), Scaled(kBlue, 0.86), Scaled(kBlue, 0.66), QColor(10, 50, 90, 200)};
}

}  // namespace

void PaintBar(QPainter& painter, const QRectF& bar, const QString& caption, BarColour colour) {
  const BarLook look = LookOf(colour);
  // The wider margin below leaves room for the shadow, which is shifted 1 pixel down: a 200 x 30
  // bar gets a body from 1.5 to 198.5 across and 1.5 to 26.5 down.
  const QRectF body = bar.adjusted(1.5, 1.5, -1.5, -3.5);
  QPainterPath shape;
  shape.addRoundedRect(body, 6, 6);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  PaintSoftShadow(painter, shape, QPointF(0, 1), 1, QColor(0, 0, 0, 70));
  QLinearGradient fill(0, body.top(), 0, body.bottom());
  fill.setColorAt(0, look.top);
  fill.setColorAt(1, look.bottom);
  painter.fillPath(shape, fill);
  PaintGloss(painter, shape, body, 60, 10, 70);
  painter.strokePath(shape, QPen(look.edge, 1));
  const QStringList lines{caption};
  DrawCentredLines(painter, body, lines, FitFont(lines, 18, 11, body.width() - 20, true), Qt::white,
                   look.textShadow, QPointF(0, 1));
  painter.restore();
}

QImage PaintHeader(const QImage& infoPanel, const QString& caption, BarColour colour) {
  const QImage background = Crop(infoPanel, kInfoHeader);
  QImage header = background;
  QPainter painter(&header);
  PaintBar(painter, QRectF(header.rect()), caption, colour);
  painter.end();
  BlendEdges(header, background, 2);
  return header;
}

}  // namespace brv::skingen
