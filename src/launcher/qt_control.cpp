/*
 * Turns a widget's mouse presses into calls of a handler through an event filter.
 */
#include "launcher/qt_control.h"

#include <QEvent>

namespace brv::launcher {

MouseDownHook::MouseDownHook(QWidget* control, std::function<void()> onMouseDown)
    : QObject(control), onMouseDown_(std::move(onMouseDown)) {
  control->installEventFilter(this);
}

bool MouseDownHook::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  onMouseDown_();
  // True ends the event here: the control never sees the press.
  return true;
}

}  // namespace brv::launcher
