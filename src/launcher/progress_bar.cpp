#include "launcher/progress_bar.h"

#include <QPainter>
#include <algorithm>


namespace brv::launcher {

ProgressBar::ProgressBar(QWidget* parent, QColor bar, QColor track) : QtControl(parent), bar_(bar), track_(track) {}

void ProgressBar::SetMaximum(std::int64_t maximum) {
  const int shown = BarWidth();
  maximum_ = std::max<std::int64_t>(maximum, 0);
  // Most reports of a transfer move the bar by less than a pixel.
  if (BarWidth() != shown) update();
}

void ProgressBar::SetPosition(std::int64_t position) {
  const int shown = BarWidth();
  position_ = std::max<std::int64_t>(position, 0);
  if (BarWidth() != shown) update();
}

int ProgressBar::BarWidth() const {
  if (maximum_ <= 0) return 0;
  const std::int64_t shown = std::min(position_, maximum_);
  // Done in floating point: byte counts of large files overflow a product.
  return static_cast<int>(static_cast<double>(width()) * static_cast<double>(shown) / static_cast<double>(maximum_));
}

void ProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), track_);
  painter.fillRect(QRect(0, 0, BarWidth(), height()), bar_);
}

}  // namespace brv::launcher
