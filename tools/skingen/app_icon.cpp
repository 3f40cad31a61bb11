#include "tools/skingen/app_icon.h"

#include "tools/skingen/logo.h"

#include <QPainter>

namespace brv::skingen {

QImage PaintAppIcon(int size, const QString& letter) {
  // Painted at its own size rather than scaled down, so the small icon stays
  // crisp.
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  PaintLogoMark(painter, QRectF(0, 0, size, size), letter);
  return icon;
}

}  // namespace brv::skingen
