#include "tools/skingen/panels.h"

#include "tools/skingen/glass.h"
#include "tools/skingen/headers.h"
#include "tools/skingen/layout.h"
#include "tools/skingen/paint.h"
#include "tools/skingen/palette.h"

#include <QLinearGradient>
#include <QPolygonF>

#include <functional>

namespace brv::skingen {
namespace {

constexpr qreal kFieldRadius = 5;
constexpr qreal kListRadius = 3;

QRect TallPanelRect() { return QRect(kTallPanelAt, kTallPanelSize); }

QPainterPath RoundedPath(const QRectF& rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// A white field sunk a little into the glass: a faint shadow along its top
// edge, a thin edge all round. Its inside stays pure white, since the
// window's white edits and list faces lie on it.
void PaintWhiteField(QPainter& painter, const QRectF& field, qreal radius = kFieldRadius) {
  const QPainterPath shape = RoundedPath(field, radius);
  painter.fillPath(shape, Qt::white);
  painter.save();
  painter.setClipPath(shape);
  QLinearGradient inset(0, field.top(), 0, field.top() + 3);
  inset.setColorAt(0, QColor(30, 50, 80, 40));
  inset.setColorAt(1, QColor(30, 50, 80, 0));
  painter.fillRect(QRectF(field.left(), field.top(), field.width(), 3), inset);
  painter.restore();
  painter.strokePath(shape, QPen(kFieldEdge, 1));
}

// The blue square at one end of a field: the field's own outline clipped to
// the square, so only its outer corners are round.
void PaintBlueEnd(QPainter& painter, const QRectF& field, const QRectF& square, qreal radius = kFieldRadius) {
  const QPainterPath shape = RoundedPath(field, radius);
  painter.save();
  painter.setClipRect(square.adjusted(-1, -1, 1, 1));
  QLinearGradient blue(0, square.top(), 0, square.bottom());
  blue.setColorAt(0, Scaled(kBlue, 1.22));
  blue.setColorAt(1, Scaled(kBlue, 0.9));
  QPainterPath squarePath;
  squarePath.addRect(square);
  painter.fillPath(shape.intersected(squarePath), blue);
  painter.fillRect(QRectF(square.left() + 1, square.top() + 1, square.width() - 2, 1), QColor(255, 255, 255, 70));
  painter.setClipRect(square);
  painter.strokePath(shape, QPen(Scaled(kBlue, 0.75), 1));
  painter.restore();
}

void PaintPersonSymbol(QPainter& painter, QPointF centre) {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(centre.x(), centre.y() - 5), 5.5, 5.5);
  QPainterPath shoulders;
  shoulders.moveTo(centre.x() - 10, centre.y() + 11);
  shoulders.cubicTo(centre.x() - 10, centre.y() + 1, centre.x() + 10, centre.y() + 1, centre.x() + 10,
                    centre.y() + 11);
  shoulders.closeSubpath();
  painter.drawPath(shoulders);
  painter.restore();
}

void PaintKeySymbol(QPainter& painter, QPointF centre) {
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 3));
  painter.drawEllipse(QPointF(centre.x() - 5, centre.y()), 5, 5);
  painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(centre.x() + 0.5, centre.y()), QPointF(centre.x() + 12, centre.y()));
  painter.drawLine(QPointF(centre.x() + 7, centre.y()), QPointF(centre.x() + 7, centre.y() + 6));
  painter.drawLine(QPointF(centre.x() + 10.5, centre.y()), QPointF(centre.x() + 10.5, centre.y() + 5));
  painter.restore();
}

// A white field with a blue square holding a symbol at its left end; the
// window's edit lies on the white part.
void PaintInputField(QPainter& painter, const QRect& edit, const std::function<void(QPainter&, QPointF)>& symbol) {
  const QRectF field(kConnect.left() + 0.5, edit.top() - 5.5, kConnect.width() - 1, 41);
  PaintWhiteField(painter, field);
  const QRectF square(field.left(), field.top(), field.height(), field.height());
  PaintBlueEnd(painter, field, square);
  symbol(painter, square.center());
}

// The face of a drop-down list: a white field with a blue arrow button at its
// right end. The window's plain panel covers the white part.
void PaintListField(QPainter& painter, const QRect& clickArea, const QRect& face) {
  // At least one white row under the face, so its edge never falls on the
  // field's edge; small corners, so the list's own corner pixels stay white.
  const QRectF field = QRectF(clickArea.united(face.adjusted(0, 0, 0, 1))).adjusted(0.5, 0.5, -0.5, -0.5);
  PaintWhiteField(painter, field, kListRadius);
  const QRectF button(face.right() + 1, field.top(), field.right() - face.right() - 1, field.height());
  PaintBlueEnd(painter, field, button, kListRadius);
  const QPointF c = button.center() + QPointF(0, 1);
  const QPolygonF arrow({c + QPointF(-7, -4), c + QPointF(7, -4), c + QPointF(0, 4)});
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 40, 80, 60));
  painter.drawPolygon(arrow.translated(0, 1));
  painter.setBrush(Qt::white);
  painter.drawPolygon(arrow);
  painter.restore();
}

// A cut ruby: table, crown and pavilion facets in three reds, with a glint.
void PaintRuby(QPainter& painter, const QRectF& box) {
  const qreal l = box.left(), t = box.top(), w = box.width(), h = box.height();
  auto at = [&](qreal x, qreal y) { return QPointF(l + x * w, t + y * h); };
  const QPointF a = at(0.22, 0.14), b = at(0.78, 0.14), c = at(1.0, 0.38), d = at(0.5, 0.98), e = at(0.0, 0.38);
  const QPointF m1 = at(0.36, 0.38), m2 = at(0.64, 0.38);
  painter.save();
  QPainterPath outline;
  outline.addPolygon(QPolygonF({a, b, c, d, e}));
  outline.closeSubpath();
  PaintSoftShadow(painter, outline, QPointF(0, 1.5), 1, QColor(90, 0, 20, 110));
  auto facet = [&](std::initializer_list<QPointF> points, const QColor& colour) {
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    painter.fillPath(path, colour);
  };
  facet({a, b, m2, m1}, QColor(246, 92, 118));
  facet({e, a, m1}, QColor(214, 38, 74));
  facet({b, c, m2}, QColor(232, 60, 92));
  facet({e, m1, d}, QColor(150, 12, 44));
  facet({m1, m2, d}, QColor(196, 24, 60));
  facet({m2, c, d}, QColor(172, 16, 50));
  painter.strokePath(outline, QPen(QColor(110, 8, 34), 1));
  painter.setPen(QPen(QColor(255, 255, 255, 220), 1.6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(at(0.3, 0.24), at(0.44, 0.24));
  painter.restore();
}

QImage PaintTallGlass(const QImage& backdrop) { return PaintGlass(backdrop, TallPanelRect()); }

}  // namespace

QImage PaintLoginPanel(const QImage& backdrop) {
  QImage panel = PaintTallGlass(backdrop);
  QPainter painter(&panel);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintInputField(painter, kUserEdit, PaintPersonSymbol);
  PaintInputField(painter, kPasswordEdit, PaintKeySymbol);
  // The box of the remember-password mark.
  const QPainterPath box = RoundedPath(QRectF(kPasswordSaveMark).adjusted(0.5, 0.5, -0.5, -0.5), 3);
  painter.fillPath(box, Qt::white);
  painter.strokePath(box, QPen(Scaled(kFieldEdge, 0.85), 1));
  return panel;
}

QImage PaintMenuPanel(const QImage& backdrop) {
  QImage panel = PaintTallGlass(backdrop);
  QPainter painter(&panel);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintRuby(painter, QRectF(kBalanceLabel.left() - 27, kBalanceLabel.top() - 2, 22, 21));
  PaintListField(painter, kServerGroupClickArea, kServerGroupFace);
  return panel;
}

QImage PaintOptionsPanel(const QImage& backdrop) {
  QImage panel = PaintTallGlass(backdrop);
  QPainter painter(&panel);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintBar(painter, QRectF(kOptionsTitle), QStringLiteral("ВЫДЕЛЯЕМАЯ ПАМЯТЬ"), BarColour::Blue);
  PaintListField(painter, kMemoryClickArea, kMemoryFace);
  return panel;
}

QImage PaintInfoPanel(const QImage& backdrop) {
  return PaintGlass(backdrop, QRect(kInfoPanelAt, kInfoPanelSize));
}

}  // namespace brv::skingen
