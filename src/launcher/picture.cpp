/*
 * Paints an image unscaled, at the top left corner or centred in the widget.
 */
#include "launcher/picture.h"

#include <QPainter>

namespace brv::launcher {

Picture::Picture(QWidget* parent, bool centred) : QtControl(parent), centred_(centred) {}

void Picture::ShowPictureOf(const window::Picture& source) { SetImage(dynamic_cast<const Picture&>(source).Image()); }

void Picture::SetImage(const QImage& image) {
  image_ = image;
  update();
}

void Picture::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  QPoint at(0, 0);
  // A 60-pixel image in a width of 100 starts at 20; a larger image starts at a negative offset
  // and loses both edges.
  if (centred_) at = QPoint((width() - image_.width()) / 2, (height() - image_.height()) / 2);
  painter.drawImage(at, image_);
}

}  // namespace brv::launcher
