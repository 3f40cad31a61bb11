/*
 * Picks one of three images from the hovered and held flags that the mouse events keep, while
 * Clickable decides what counts as a click.
 */
#include "launcher/image_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace brv::launcher {

ImageButton::ImageButton(QWidget* parent) : QtControl(parent) {
  setAttribute(Qt::WA_Hover);
}

void ImageButton::SetImages(const QImage& normal, const QImage& hover, const QImage& pressed) {
  normal_ = normal;
  hover_ = hover;
  pressed_ = pressed;
  update();
}

const QImage& ImageButton::ShownImage() const {
  // Held wins over hovered, and a missing image falls through to the next choice, ending at the
  // normal one.
  if (held_ && !pressed_.isNull()) return pressed_;
  if (hovered_ && !hover_.isNull()) return hover_;
  return normal_;
}

void ImageButton::paintEvent(QPaintEvent*) {
  const QImage& image = ShownImage();
  if (image.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void ImageButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void ImageButton::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
  Clickable::mousePressEvent(event);
  // Set before the signal: if a handler hides the button, hideEvent clears the flag and nothing
  // sets it again.
  held_ = true;
  update();
  emit mouseDown();
}

// The second press of a double-click: the button goes down again and says
// so, but its release makes no second click.
void ImageButton::mouseDoubleClickEvent(QMouseEvent* event) {
  Clickable::mouseDoubleClickEvent(event);
  held_ = true;
  update();
  emit mouseDown();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  // Released before the base class emits clicked, so handlers find the button up.
  held_ = false;
  update();
  Clickable::mouseReleaseEvent(event);
}

void ImageButton::hideEvent(QHideEvent*) {
  // The leave or release may not arrive once hidden, so the button starts afresh when shown again.
  hovered_ = false;
  held_ = false;
}

}  // namespace brv::launcher
