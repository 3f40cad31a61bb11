#include "tools/skingen/installer_picture.h"

#include "tools/skingen/landscape.h"
#include "tools/skingen/layout.h"
#include "tools/skingen/logo.h"

#include <QPainter>

namespace brv::skingen {

QImage PaintInstallerPicture(const QString& projectName) {
  // The left part of the landscape, in the picture's proportions: hills,
  // trees and the mountain, with the sky above for the logo.
  const int sliceWidth = kCanvasSize.height() * kInstallerPictureSize.width() / kInstallerPictureSize.height();
  QImage picture = PaintLandscape(kCanvasSize)
                       .copy(0, 0, sliceWidth, kCanvasSize.height())
                       .scaled(kInstallerPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
  // The mark alone: the name in the logo's letters does not fit 164 pixels,
  // and the page beside the picture names the project in its title.
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal mark = 120;
  PaintLogoMark(painter, QRectF((kInstallerPictureSize.width() - mark) / 2, 40, mark, mark), projectName.left(1));
  return picture;
}

}  // namespace brv::skingen
