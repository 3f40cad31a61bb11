#include "launcher/picture.h"

#include <QPainter>

namespace brv::launcher {

Picture::Picture(QWidget* parent, bool centred) : QWidget(parent), centred_(centred) {}

void Picture::SetImage(const QImage& image) {
  image_ = image;
  update();
}

void Picture::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  QPoint at(0, 0);
  if (centred_) at = QPoint((width() - image_.width()) / 2, (height() - image_.height()) / 2);
  painter.drawImage(at, image_);
}

}  // namespace brv::launcher
