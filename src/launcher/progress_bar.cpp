/*
 * Passes maximum and position to length_ together with the current width, and repaints when it
 * reports a change.
 */
#include "launcher/progress_bar.h"

#include <QPainter>

namespace brv::launcher {

ProgressBar::ProgressBar(QWidget* parent, QColor bar, QColor track) : QtControl(parent), bar_(bar), track_(track) {}

void ProgressBar::SetMaximum(std::int64_t maximum) {
  if (length_.SetMaximum(maximum, width())) update();
}

void ProgressBar::SetPosition(std::int64_t position) {
  if (length_.SetPosition(position, width())) update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), track_);
  // Painted over the track, so the order of the two fills matters.
  painter.fillRect(QRect(0, 0, BarWidth(), height()), bar_);
}

}  // namespace brv::launcher
