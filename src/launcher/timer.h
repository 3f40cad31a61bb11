#pragma once
// A timer of the window (window::Timer) over QTimer; its ticks run the
// handler it was made with.
#include <QTimer>

#include "window/controls.h"
#include "window/toolkit.h"

namespace brv::launcher {

class Timer : public QTimer, public window::Timer {
  Q_OBJECT
 public:
  Timer(QObject* parent, const window::TimerDesign& design);

  void Start() override { start(); }
  void Stop() override { stop(); }
  bool Active() const override { return isActive(); }
};

}  // namespace brv::launcher
