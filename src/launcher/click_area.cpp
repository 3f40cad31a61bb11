#include "launcher/click_area.h"

#include <QMouseEvent>

namespace brv::launcher {

Clickable::Clickable(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void Clickable::mousePressEvent(QMouseEvent* event) {
  event->accept();
  armed_ = event->button() == Qt::LeftButton;
}

// The second press of a double-click arrives as this event. Qt would take it
// for a press, and its release would make a second click.
void Clickable::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  armed_ = false;
}

void Clickable::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool wasArmed = armed_;
  armed_ = false;
  // A handler of the press may have hidden the widget; a click needs both ends.
  if (wasArmed && event->button() == Qt::LeftButton && isVisible() && rect().contains(event->position().toPoint()))
    emit clicked();
}

}  // namespace brv::launcher
