/*
 * Asks the window system to move the whole window when an attached control is pressed.
 */
#include "launcher/window_drag.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace brv::launcher {

void WindowDrag::Attach(QWidget* control) {
  control->installEventFilter(this);
  control->setProperty("dragsWindow", true);
}

bool WindowDrag::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  auto* control = qobject_cast<QWidget*>(watched);
  if (!control) return false;
  ++movesStarted_;
  // Without a native handle nothing moves, but the press is still consumed.
  if (QWindow* window = control->window()->windowHandle()) window->startSystemMove();
  return true;
}

}  // namespace brv::launcher
