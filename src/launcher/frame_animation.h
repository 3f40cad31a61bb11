#pragma once
// A small looping animation (window::FrameAnimation): the frames of an image
// list, forward, one frame per interval, for as long as the control exists.
// Showing or hiding it only changes its visibility.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "launcher/qt_control.h"

namespace brv::launcher {

class FrameAnimation : public QtControl<window::FrameAnimation> {
  Q_OBJECT
 public:
  FrameAnimation(QWidget* parent, std::vector<QImage> frames, int frameIntervalMs);

  int CurrentFrame() const { return current_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Advance();

  std::vector<QImage> frames_;
  int current_ = 0;
  QTimer timer_;
};

}  // namespace brv::launcher
