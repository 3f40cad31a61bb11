#pragma once
// The translucent white look of the panels and of the waiting box: the
// picture under them, blurred and whitened, inside a rounded outline with a
// soft shadow. Outside the rounded corners the picture under them shows
// unchanged, so an opaque rectangle of this look blends into the window.
#include <QImage>
#include <QPainterPath>
#include <QRect>

namespace brv::skingen {

inline constexpr qreal kGlassWhiteness = 0.8;

// The outline of a glass of size: inset a little, so that its shadow fits.
QPainterPath GlassShape(QSize size);

// The glass picture of rect cut out of under.
QImage PaintGlass(const QImage& under, const QRect& rect);

}  // namespace brv::skingen
