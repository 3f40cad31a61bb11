/*
 * Steps through a list of images on a timer and paints the current one.
 */
#include "launcher/frame_animation.h"

#include <QPainter>

namespace brv::launcher {

FrameAnimation::FrameAnimation(QWidget* parent, std::vector<QImage> frames, int frameIntervalMs)
    : QtControl(parent), frames_(std::move(frames)) {
  timer_.setInterval(frameIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &FrameAnimation::Advance);
  // With no frames the timer stays off, so Advance never divides by zero.
  if (frames_.size() > 1) timer_.start();
}

void FrameAnimation::Advance() {
  current_ = (current_ + 1) % FrameCount();
  // The index moves on while hidden; only the repaint is skipped.
  if (isVisible()) update();
}

void FrameAnimation::paintEvent(QPaintEvent*) {
  if (frames_.empty()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, frames_[static_cast<std::size_t>(current_)]);
}

}  // namespace brv::launcher
