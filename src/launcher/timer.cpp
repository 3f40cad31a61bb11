/*
 * Sets up a QTimer from a design and leaves it stopped; the handler is copied, so the design need
 * not outlive it.
 */
#include "launcher/timer.h"

namespace brv::launcher {

Timer::Timer(QObject* parent, const window::TimerDesign& design) : QTimer(parent) {
  setObjectName(QString::fromStdString(design.name));
  setInterval(design.intervalMs);
  setSingleShot(design.oneShot);
  setTimerType(design.precise ? Qt::PreciseTimer : Qt::CoarseTimer);
  connect(this, &QTimer::timeout, this, [onTick = design.onTick] { onTick(); });
}

}  // namespace brv::launcher
