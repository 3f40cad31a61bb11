#pragma once
// A smooth progress bar (window::ProgressBar): a bar on a track, its length the position's
// share of the maximum. Maximum and position are byte counts of a transfer.
#include <QWidget>
#include <QColor>
#include <cstdint>

#include "launcher/qt_control.h"

namespace brv::launcher {

class ProgressBar : public QtControl<window::ProgressBar> {
  Q_OBJECT
 public:
  ProgressBar(QWidget* parent, QColor bar, QColor track);

  void SetMaximum(std::int64_t maximum) override;
  void SetPosition(std::int64_t position) override;
  std::int64_t Maximum() const override { return maximum_; }
  std::int64_t Position() const override { return position_; }
  // The width in pixels of the bar drawn now.
  int BarWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor bar_;
  QColor track_;
  std::int64_t maximum_ = 100;
  std::int64_t position_ = 0;
};

}  // namespace brv::launcher
