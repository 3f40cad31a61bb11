/*
 * Provides the drawing steps the skin's pictures are built from: text, colour arithmetic, blur,
 * glass, shadows and repeatable noise. LoadSkinFonts has to run before text is measured or drawn,
 * because SkinFont only names the family and FitFont measures with what SkinFont returns. Blurred
 * carries both Frosted and PaintSoftShadow, and BlendEdges relies on Mix. The helpers that take a
 * caller's painter restore its state before they return.
 */
#include "tools/skingen/paint.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace brv::skingen {
namespace {

constexpr const char* kFamily = "Liberation Sans";

// One horizontal and one vertical running-sum pass over premultiplied pixels.
void BoxBlurPass(QImage& image, int radius) {
  // Premultiplied pixels let the four channels be averaged separately without transparent pixels
  // lending their colour. The picture is changed in place, and the column pass works on the result
  // of the row pass.
  const int width = image.width();
  const int height = image.height();
  const int span = 2 * radius + 1;
  std::vector<QRgb> line;
  auto blurLine = [&](auto pixelAt, int length) {
    // The untouched copy is needed because the window still reads pixels that have already been
    // overwritten in the image.
    line.assign(static_cast<std::size_t>(length), 0);
    for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = *pixelAt(i);
    // Positions beyond either end repeat the end pixel, so the borders do not fade towards
    // transparent.
    auto clamped = [&](int i) { return line[static_cast<std::size_t>(std::clamp(i, 0, length - 1))]; };
    int a = 0, r = 0, g = 0, b = 0;
    for (int i = -radius; i <= radius; ++i) {
      const QRgb p = clamped(i);
      a += qAlpha(p), r += qRed(p), g += qGreen(p), b += qBlue(p);
    }
    // The sums always cover the window around i; moving on adds one pixel and drops one, so the
    // cost does not grow with the radius. With radius 1, the values 0, 0, 30, 0 become 0, 10, 10,
    // 10.
    for (int i = 0; i < length; ++i) {
      *pixelAt(i) = qRgba(r / span, g / span, b / span, a / span);
      const QRgb out = clamped(i - radius);
      const QRgb in = clamped(i + radius + 1);
      a += qAlpha(in) - qAlpha(out);
      r += qRed(in) - qRed(out);
      g += qGreen(in) - qGreen(out);
      b += qBlue(in) - qBlue(out);
    }
  };
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    blurLine([row](int x) { return row + x; }, width);
  }
  for (int x = 0; x < width; ++x) {
    blurLine([&image, x](int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)) + x; }, height);
  }
}

}  // namespace

void LoadSkinFonts(const QString& fontDir) {
  for (const char* file : {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"}) {
    const QString path = QDir(fontDir).filePath(QString::fromLatin1(file));
    const int id = QFontDatabase::addApplicationFont(path);
    // The family name is checked too, because Qt silently substitutes another font when a QFont
    // asks for an unknown family.
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(QString::fromLatin1(kFamily))) {
      throw std::runtime_error("cannot load the font " + path.toStdString());
    }
  }
}

QFont SkinFont(qreal pixelSize, bool bold) {
  QFont font(QString::fromLatin1(kFamily));
  // Pixel sizes are whole numbers in Qt, so 12.5 becomes 13.
  font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferVerticalHinting);
  return font;
}

QFont FitFont(const QStringList& lines, qreal maxPixels, qreal minPixels, qreal maxWidth, bool bold) {
  // Goes down in steps of one pixel: from 20 with a minimum of 17.5 it tries 20, 19 and 18. An
  // empty list fits at once and gets the largest size.
  for (qreal size = maxPixels; size >= minPixels; size -= 1) {
    const QFont font = SkinFont(size, bold);
    const QFontMetricsF metrics(font);
    const bool fits = std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
      return metrics.horizontalAdvance(line) <= maxWidth;
    });
    if (fits) return font;
  }
  throw std::runtime_error("caption does not fit: " + lines.join(QLatin1Char(' ')).toStdString());
}

void DrawCentredLines(QPainter& painter, const QRectF& box, const QStringList& lines, const QFont& font,
                      const QColor& text, const QColor& shadow, QPointF shadowOffset) {
  const QFontMetricsF metrics(font);
  // Capitals centred by their visible height rather than by ascent and
  // descent, which would leave them visibly high.
  const qreal capHeight = metrics.capHeight();
  const qreal lineStep = metrics.height() * 1.02;
  const qreal blockHeight = capHeight + lineStep * (lines.size() - 1);
  // With capitals 10 high, a step of 20 and two lines, the block is 30 high. Around a centre at 50
  // the baselines are 45 and 65, so the capitals reach from 35 to 65.
  qreal baseline = box.center().y() - blockHeight / 2 + capHeight;
  painter.save();
  painter.setFont(font);
  for (const QString& line : lines) {
    const qreal x = box.center().x() - metrics.horizontalAdvance(line) / 2;
    if (shadow.alpha() > 0) {
      painter.setPen(shadow);
      painter.drawText(QPointF(std::round(x + shadowOffset.x()), std::round(baseline + shadowOffset.y())), line);
    }
    painter.setPen(text);
    // Only the drawn position is rounded to whole pixels; baseline itself keeps its fraction, so
    // rounding errors do not add up over the lines.
    painter.drawText(QPointF(std::round(x), std::round(baseline)), line);
    baseline += lineStep;
  }
  painter.restore();
}

// A t of 0 gives a and 1 gives b; from 100 to 200, 0.25 gives 125. Nothing is clamped, so t must
// stay within 0 to 1.
QColor Mix(const QColor& a, const QColor& b, qreal t) {
  auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                channel(a.alpha(), b.alpha()));
}

QColor Scaled(const QColor& colour, qreal factor) {
  // Clamping lets a factor above 1 brighten freely: 200 times 1.5 stops at 255. Alpha is passed on
  // unscaled.
  auto channel = [factor](int x) { return std::clamp(static_cast<int>(std::lround(x * factor)), 0, 255); };
  return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()), colour.alpha());
}

QImage Crop(const QImage& source, const QRect& rect) {
  return source.copy(rect).convertToFormat(QImage::Format_RGB32);
}

QImage Blurred(const QImage& source, int radius) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (radius <= 0) return image;
  // Each pass reaches radius pixels further, so a radius of 4 spreads a pixel over up to 12 on
  // each side. The source stays as it was, since scanLine() detaches shared pixels.
  for (int pass = 0; pass < 3; ++pass) BoxBlurPass(image, radius);
  return image;
}

QImage Frosted(const QImage& under, qreal whiteness, int blurRadius) {
  QImage glass = Blurred(under, blurRadius).convertToFormat(QImage::Format_RGB32);
  QPainter painter(&glass);
  // Whiteness becomes the alpha of a white layer: 0.4 gives 102.
  painter.fillRect(glass.rect(), QColor(255, 255, 255, static_cast<int>(std::lround(255 * whiteness))));
  return glass;
}

void PaintGloss(QPainter& painter, const QPainterPath& shape, const QRectF& box, int topAlpha, int bottomAlpha,
                int lineAlpha) {
  painter.save();
  // This replaces a clip set by the caller until restore() brings it back.
  painter.setClipPath(shape);
  QLinearGradient gloss(0, box.top(), 0, box.center().y());
  gloss.setColorAt(0, QColor(255, 255, 255, topAlpha));
  gloss.setColorAt(1, QColor(255, 255, 255, bottomAlpha));
  painter.fillRect(QRectF(box.left(), box.top(), box.width(), box.height() / 2), gloss);
  painter.fillRect(QRectF(box.left(), box.top() + 1, box.width(), 1), QColor(255, 255, 255, lineAlpha));
  painter.restore();
}

void PaintSoftShadow(QPainter& painter, const QPainterPath& shape, QPointF offset, int blurRadius,
                     const QColor& colour) {
  const QRect device(0, 0, painter.device()->width(), painter.device()->height());
  QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter shadow(&layer);
    shadow.setRenderHint(QPainter::Antialiasing);
    // The shape and offset follow the caller's transform, while blurRadius counts device pixels
    // because the blur runs on the finished layer.
    shadow.setTransform(painter.transform());
    shadow.translate(offset);
    shadow.fillPath(shape, colour);
  }
  painter.save();
  // The layer is already in device coordinates; keeping the transform would apply it twice.
  painter.resetTransform();
  painter.drawImage(0, 0, Blurred(layer, blurRadius));
  painter.restore();
}

void BlendEdges(QImage& picture, const QImage& under, int width) {
  picture = picture.convertToFormat(QImage::Format_RGB32);
  const QImage base = under.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      // The distance to the nearest border sets the share of picture. With width 3, the rings from
      // outside in keep 0, 1/3 and 2/3 of it. A width of 0 skips every pixel before the division.
      // The under picture must be at least as large as picture.
      const int edge = std::min({x, y, picture.width() - 1 - x, picture.height() - 1 - y});
      if (edge >= width) continue;
      const QColor mixed = Mix(base.pixelColor(x, y), picture.pixelColor(x, y), static_cast<qreal>(edge) / width);
      picture.setPixelColor(x, y, mixed);
    }
  }
}

double Random::Next() {
  // xorshift32: tiny, and the same sequence everywhere.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // Dividing by 2 to the 32nd keeps the result below 1. Seed 1 makes the first state 270369, or
  // about 0.00006. The state cannot become 0, where it would stay, because the constructor
  // replaces a zero seed.
  return state_ / 4294967296.0;
}

double CellNoise(int x, int y, std::uint32_t seed) {
  // Unsigned arithmetic wraps in a defined way, so negative cells work too. The rotation between
  // mixing in x and y makes the two coordinates act differently, and the closing shifts and
  // multiplications spread their bits. Seed 0 at cell 0, 0 gives exactly 0.
  std::uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h / 4294967296.0;
}

}  // namespace brv::skingen
