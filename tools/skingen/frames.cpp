/*
 * Paints the small pictures that lie on an already painted ground. Both public functions crop that
 * ground at the target's place and draw on the crop, so their coordinates count from the crop's
 * corner and the result is as large as the place. The waiting frames share one layout of three
 * dots, and the frame number decides which dot is lit.
 */
#include "tools/skingen/frames.h"

#include "tools/skingen/layout.h"
#include "tools/skingen/paint.h"
#include "tools/skingen/palette.h"

#include <QRadialGradient>

namespace brv::skingen {
namespace {

void PaintDot(QPainter& painter, QPointF centre, qreal radius, qreal glow) {
  const QColor colour = Mix(QColor(170, 204, 228), kBlue, glow);
  QRadialGradient fill(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.3);
  fill.setColorAt(0, Mix(colour, Qt::white, 0.45));
  fill.setColorAt(1, colour);
  painter.setPen(QPen(Scaled(colour, 0.85), 1));
  painter.setBrush(fill);
  painter.drawEllipse(centre, radius, radius);
}

}  // namespace

QImage PaintCheckMark(const QImage& loginPanel) {
  QImage mark = Crop(loginPanel, kPasswordSaveMark);
  QPainter painter(&mark);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath tick;
  tick.moveTo(5, 11.5);
  tick.lineTo(9.5, 16.5);
  tick.lineTo(17.5, 5.5);
  painter.setPen(QPen(QColor(0, 30, 60, 50), 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The dark, translucent stroke lies one pixel lower and is slightly wider, so it shows as a
  // shadow under the blue tick drawn next.
  painter.drawPath(tick.translated(0, 1));
  painter.setPen(QPen(Scaled(kBlue, 0.8), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(tick);
  return mark;
}

std::array<QImage, 3> PaintWaitFrames(const QImage& under, const QRect& place) {
  std::array<QImage, 3> frames;
  // The dots need room: the outer centres lie 21 from the middle, and a lit dot with its outline
  // reaches 8 further, so a place under 58 wide or 16 high would cut them off.
  const qreal centreY = place.height() / 2.0;
  const qreal gap = 21;
  const qreal centreX = place.width() / 2.0;
  for (int frame = 0; frame < 3; ++frame) {
    // Each frame starts from a fresh crop, otherwise the dots of the frame before would remain
    // under the new ones.
    frames[frame] = Crop(under, place);
    QPainter painter(&frames[frame]);
    painter.setRenderHint(QPainter::Antialiasing);
    // The age counts how many frames ago a dot was lit. In frame 0 the dots have ages 0, 2 and 1;
    // in frame 1 they have 1, 0 and 2. Adding 3 before the remainder keeps it from going negative,
    // as 0 - 2 would.
    for (int dot = 0; dot < 3; ++dot) {
      // The lit dot, the one it left (fading) and the one still to come.
      const int age = (frame - dot + 3) % 3;
      const qreal radius = age == 0 ? 7.5 : age == 1 ? 5.5 : 4.5;
      const qreal glow = age == 0 ? 1.0 : age == 1 ? 0.45 : 0.15;
      PaintDot(painter, QPointF(centreX + (dot - 1) * gap, centreY), radius, glow);
    }
  }
  return frames;
}

}  // namespace brv::skingen
