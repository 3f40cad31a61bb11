#pragma once
// Painting helpers shared by every picture family: fonts, colours, crops,
// blur, soft shadows, fitted and shadowed text.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace brv::skingen {

// Registers the Liberation Sans files found in fontDir with Qt, so that the
// pictures never depend on the fonts of the machine. Throws when a file is
// missing or Qt refuses it.
void LoadSkinFonts(const QString& fontDir);

// Liberation Sans at a pixel size; bold for every caption of the skin.
QFont SkinFont(qreal pixelSize, bool bold);

// The largest font from maxPixels down to minPixels in which every line fits
// maxWidth. Throws when even minPixels is too wide: a clipped caption is a
// defect of the skin, not something to ship.
QFont FitFont(const QStringList& lines, qreal maxPixels, qreal minPixels, qreal maxWidth, bool bold);

// Lines of text centred in box, each line centred, with a shadow drawn first
// at shadowOffset (a transparent shadow colour draws none).
void DrawCentredLines(QPainter& painter, const QRectF& box, const QStringList& lines, const QFont& font,
                      const QColor& text, const QColor& shadow, QPointF shadowOffset);

QColor Mix(const QColor& a, const QColor& b, qreal t);
QColor Scaled(const QColor& colour, qreal factor);

// A new image of rect's size holding that part of source (RGB32).
QImage Crop(const QImage& source, const QRect& rect);

// Three box blurs in a row, close to a Gaussian of the same radius.
QImage Blurred(const QImage& source, int radius);

// The frosted glass look: the picture under a panel, blurred and mixed with
// white (whiteness 0..1).
QImage Frosted(const QImage& under, qreal whiteness, int blurRadius);

// Paints a blurred copy of shape, moved by offset, in colour.
void PaintSoftShadow(QPainter& painter, const QPainterPath& shape, QPointF offset, int blurRadius,
                     const QColor& colour);

// A glossy upper half over the face shape, lit from above: white fading from
// topAlpha at the top of box to bottomAlpha at its middle, and a highlight
// line of lineAlpha one pixel below its top, both clipped to shape.
void PaintGloss(QPainter& painter, const QPainterPath& shape, const QRectF& box, int topAlpha, int bottomAlpha,
                int lineAlpha);

// Blends the outer width pixels of picture back into under (the picture as
// cut, before anything was painted on it): the outermost ring becomes under
// exactly, the next ones partly. An opaque picture laid on its parent then
// shows no seam, even where a soft shadow reached its edge.
void BlendEdges(QImage& picture, const QImage& under, int width);

// Deterministic random numbers for the procedural pictures: the same seed
// draws the same landscape on every machine and every compiler.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  // Uniform in [0, 1).
  double Next();

 private:
  std::uint32_t state_;
};

// A fixed pseudo-random value in [0, 1) for the cell x, y: textures that do not
// depend on the order in which cells are painted.
double CellNoise(int x, int y, std::uint32_t seed);

}  // namespace brv::skingen
