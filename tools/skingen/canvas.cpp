/*
 * Builds the window's picture in two stages. PaintBackdrop draws the logo over the landscape;
 * PaintCanvas copies that result and adds the waiting box, with its clock and two lines of words.
 * The box's glass is made from the backdrop that is passed in, so PaintBackdrop has to run first.
 */
#include "tools/skingen/canvas.h"

#include "tools/skingen/glass.h"
#include "tools/skingen/landscape.h"
#include "tools/skingen/layout.h"
#include "tools/skingen/logo.h"
#include "tools/skingen/paint.h"
#include "tools/skingen/palette.h"

#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace brv::skingen {
namespace {

// A wall clock at ten past ten, the usual sign for "please wait".
void PaintClock(QPainter& painter, QPointF centre, qreal radius) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath face;
  face.addEllipse(centre, radius, radius);
  PaintSoftShadow(painter, face, QPointF(0, 2), 2, QColor(0, 20, 50, 80));
  QRadialGradient dial(centre - QPointF(radius * 0.3, radius * 0.4), radius * 1.4);
  dial.setColorAt(0, QColor(255, 255, 255));
  dial.setColorAt(1, QColor(226, 234, 244));
  painter.setBrush(dial);
  painter.setPen(QPen(kBlue, radius * 0.13));
  // A pen is centred on the line it draws, so the ellipse gives up half the pen's width. For
  // radius 34 the pen is 4.42 wide and the ellipse's radius 31.79, which puts the rim's outer edge
  // back on 34, where the shadow's shape ends.
  painter.drawEllipse(centre, radius - radius * 0.065, radius - radius * 0.065);
  for (int hour = 0; hour < 12; ++hour) {
    const qreal angle = hour * std::numbers::pi / 6;
    // An hour is 30 degrees clockwise from twelve. The cosine is negated because y grows
    // downwards: hour 3 gives (1, 0), straight to the right.
    const QPointF direction(std::sin(angle), -std::cos(angle));
    const qreal inner = hour % 3 == 0 ? 0.64 : 0.72;
    painter.setPen(QPen(kLabelText, hour % 3 == 0 ? 2.2 : 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + direction * radius * inner, centre + direction * radius * 0.8);
  }
  auto hand = [&](qreal hours, qreal length, qreal width, const QColor& colour) {
    const qreal angle = hours * std::numbers::pi / 6;
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, centre + QPointF(std::sin(angle), -std::cos(angle)) * radius * length);
  };
  // Hands take their position in hours. The hour hand at 10.17 stands at 305 degrees, the minute
  // hand on the 2 means ten minutes, and 6.6 is 33 seconds.
  hand(10 + 10.0 / 60, 0.42, 3.2, kLabelText);
  hand(2, 0.62, 2.4, kLabelText);
  hand(6.6, 0.66, 1.2, kBlue);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBlue);
  painter.drawEllipse(centre, 2.6, 2.6);
  painter.restore();
}

void PaintWaitBox(QImage& canvas, const QImage& backdrop) {
  const QImage box = PaintGlass(backdrop, kWaitBox);
  QPainter painter(&canvas);
  painter.drawImage(kWaitBox.topLeft(), box);
  const qreal centreX = kWaitBox.left() + kWaitBox.width() / 2.0;
  PaintClock(painter, QPointF(centreX, kWaitBox.top() + 55), 34);
  // The animation plays between the clock and the words.
  const QStringList words{QStringLiteral("ПОЖАЛУЙСТА,"), QStringLiteral("ПОДОЖДИТЕ")};
  // QRect::bottom() is the last row inside the rectangle. The words get the space from 8 below the
  // animation to 10 above the box's last row, so moving either rectangle resizes it.
  const QRectF wordsBox(kWaitBox.left() + 8, kWaitAnimation.bottom() + 8, kWaitBox.width() - 16,
                        kWaitBox.bottom() - 10 - kWaitAnimation.bottom() - 8);
  painter.setRenderHint(QPainter::TextAntialiasing);
  DrawCentredLines(painter, wordsBox, words, FitFont(words, 18, 12, wordsBox.width(), true), kLabelText,
                   kEmboss, QPointF(0, 1));
}

}  // namespace

QImage PaintBackdrop(const QString& projectName) {
  QImage backdrop = PaintLandscape(kCanvasSize);
  QPainter painter(&backdrop);
  PaintLogo(painter, QRectF(kLogoArea), projectName);
  return backdrop;
}

QImage PaintCanvas(const QImage& backdrop) {
  QImage canvas = backdrop.copy();
  PaintWaitBox(canvas, backdrop);
  return canvas;
}

}  // namespace brv::skingen
