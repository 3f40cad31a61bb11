#pragma once
// A small looping animation: the frames of an image list, forward, one frame
// every 333 ms, for as long as the control exists. Showing or hiding it only
// changes its visibility.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace brv::launcher {

class FrameAnimation : public QWidget {
  Q_OBJECT
 public:
  FrameAnimation(QWidget* parent, std::vector<QImage> frames);

  static constexpr int kFrameIntervalMs = 333;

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
