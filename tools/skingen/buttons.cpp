/*
 * Paints each button twice through the same routine, with the normal and then the hover colours of
 * LookOf, so the two pictures match in shape and differ in colour only. Both picture painters crop
 * what lies under the button, keep that crop as background and draw on a copy: first the body,
 * then the caption or symbol on the face rectangle that PaintButtonBody returns. BlendEdges comes
 * last and takes the untouched crop as well.
 */
#include "tools/skingen/buttons.h"

#include "tools/skingen/paint.h"
#include "tools/skingen/palette.h"

#include <QLinearGradient>

namespace brv::skingen {
namespace {

// The colours of a button's face from top to bottom, of the lip under it
// (its thickness, seen from the front) and of the caption's shadow.
struct ButtonLook {
  QColor top, bottom, lip, textShadow;
};

ButtonLook LookOf(ButtonColour colour, bool hover) {
  if (colour == ButtonColour::Blue) {
    return hover ? ButtonLook{QColor(112, 194, 244), QColor(62, 150, 214), QColor(32, 96, 156), QColor(20, 74, 126)}
                 : ButtonLook{QColor(80, 168, 226), QColor(40, 120, 188), QColor(24, 80, 136), QColor(16, 62, 110)};
  }
  return hover ? ButtonLook{QColor(255, 200, 110), QColor(252, 150, 48), QColor(196, 96, 20), QColor(164, 74, 8)}
               : ButtonLook{QColor(255, 176, 70), QColor(240, 124, 30), QColor(178, 80, 14), QColor(150, 62, 6)};
}

// The raised button shape on picture: soft shadow, lip, glossy face. Returns
// the face, for the caption or symbol.
QRectF PaintButtonBody(QPainter& painter, const QRectF& face, qreal radius, const ButtonLook& look) {
  constexpr qreal kLip = 3;
  QPainterPath faceShape;
  faceShape.addRoundedRect(face, radius, radius);
  // The lip is the face's outline moved 3 pixels down. The face is filled after it and covers all
  // but the strip below, so the order of the fills matters.
  const QPainterPath lipShape = faceShape.translated(0, kLip);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  PaintSoftShadow(painter, lipShape, QPointF(0, 1), 1, QColor(0, 10, 30, 80));
  painter.fillPath(lipShape, look.lip);
  QLinearGradient fill(0, face.top(), 0, face.bottom());
  fill.setColorAt(0, look.top);
  fill.setColorAt(1, look.bottom);
  painter.fillPath(faceShape, fill);
  PaintGloss(painter, faceShape, face, 70, 12, 90);
  painter.strokePath(faceShape, QPen(Scaled(look.lip, 0.95), 1));
  painter.restore();
  return face;
}

QImage PaintCaptionPicture(const QImage& under, const QRect& place, const QString& caption, const ButtonLook& look) {
  const QImage background = Crop(under, place);
  // The copy shares its pixels until the painter first draws; background then still holds the bare
  // crop for BlendEdges.
  QImage picture = background;
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // For a 100 x 40 place the face spans 2.5 to 97.5 across and 2.5 to 34 down; the lip reaches 37,
  // which leaves 3 pixels for the shadow.
  const QRectF face = PaintButtonBody(painter, QRectF(2.5, 2.5, place.width() - 5, place.height() - 8.5), 7, look);
  const QStringList lines{caption};
  DrawCentredLines(painter, face, lines, FitFont(lines, 17, 12, face.width() - 16, true), Qt::white,
                   look.textShadow, QPointF(0, 1));
  painter.end();
  BlendEdges(picture, background, 2);
  return picture;
}

QImage PaintTitlePicture(const QImage& canvas, const QRect& place, TitleSymbol symbol, const ButtonLook& look) {
  const QImage background = Crop(canvas, place);
  QImage picture = background;
  QPainter painter(&picture);
  // The face has a fixed size and spot, whatever place measures: it ends at 38.5 across and 36.5
  // down, its lip at 39.5, so a smaller place would cut the button off.
  const QRectF face = PaintButtonBody(painter, QRectF(8.5, 7.5, 30, 29), 6, look);
  // PaintButtonBody's restore has undone its antialiasing, and the slanted strokes need it again.
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF c = face.center();
  auto stroke = [&](QPointF from, QPointF to) {
    painter.setPen(QPen(look.textShadow, 3.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from + QPointF(0, 1), to + QPointF(0, 1));
    painter.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
  };
  if (symbol == TitleSymbol::Cross) {
    stroke(c + QPointF(-6, -6), c + QPointF(6, 6));
    stroke(c + QPointF(-6, 6), c + QPointF(6, -6));
  } else {
    stroke(c + QPointF(-7, 4), c + QPointF(7, 4));
  }
  painter.end();
  BlendEdges(picture, background, 2);
  return picture;
}

}  // namespace

ButtonPictures PaintCaptionButton(const QImage& under, const QRect& place, const QString& caption,
                                  ButtonColour colour) {
  return {PaintCaptionPicture(under, place, caption, LookOf(colour, false)),
          PaintCaptionPicture(under, place, caption, LookOf(colour, true))};
}

ButtonPictures PaintTitleButton(const QImage& canvas, const QRect& place, TitleSymbol symbol) {
  return {PaintTitlePicture(canvas, place, symbol, LookOf(ButtonColour::Blue, false)),
          PaintTitlePicture(canvas, place, symbol, LookOf(ButtonColour::Blue, true))};
}

}  // namespace brv::skingen
