#include "launcher/timer.h"

namespace brv::launcher {

Timer::Timer(QObject* parent, const window::TimerSpec& spec) : QTimer(parent) {
  setObjectName(QString::fromStdString(spec.name));
  setInterval(spec.intervalMs);
  setSingleShot(spec.oneShot);
  setTimerType(spec.precise ? Qt::PreciseTimer : Qt::CoarseTimer);
  connect(this, &QTimer::timeout, this, [onTick = spec.onTick] { onTick(); });
}

}  // namespace brv::launcher
