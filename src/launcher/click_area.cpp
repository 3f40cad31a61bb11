#include "launcher/click_area.h"

#include <QMouseEvent>

namespace brv::launcher {

ClickArea::ClickArea(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void ClickArea::mousePressEvent(QMouseEvent* event) {
  event->accept();
  held_ = event->button() == Qt::LeftButton;
}

void ClickArea::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool wasHeld = held_;
  held_ = false;
  if (wasHeld && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace brv::launcher
