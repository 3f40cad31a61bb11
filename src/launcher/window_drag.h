#pragma once
// Moving the borderless window: a mouse-down (any button) on a control that
// carries the skin's background hands the move to the window system, which
// moves the window with the pointer until the button is released.
#include <QObject>

namespace brv::launcher {

class WindowDrag : public QObject {
  Q_OBJECT
 public:
  explicit WindowDrag(QObject* parent) : QObject(parent) {}

  // Makes a mouse-down on control move its window.
  void Attach(QWidget* control);

  // How many moves were asked of the window system (tests read it, as the
  // offscreen platform moves nothing).
  int MovesStarted() const { return movesStarted_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int movesStarted_ = 0;
};

}  // namespace brv::launcher
