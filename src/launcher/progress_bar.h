#pragma once
// A smooth progress bar (window::ProgressBar): a bar on a track, its length
// by window::BarLength. Maximum and position are byte counts of a transfer.
#include <QWidget>
#include <QColor>
#include <cstdint>

#include "launcher/qt_control.h"
#include "window/bar_length.h"

namespace brv::launcher {

class ProgressBar : public QtControl<window::ProgressBar> {
  Q_OBJECT
 public:
  ProgressBar(QWidget* parent, QColor bar, QColor track);

  void SetMaximum(std::int64_t maximum) override;
  void SetPosition(std::int64_t position) override;
  std::int64_t Maximum() const override { return length_.Maximum(); }
  std::int64_t Position() const override { return length_.Position(); }
  // The width in pixels of the bar drawn now.
  int BarWidth() const { return length_.Width(width()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor bar_;
  QColor track_;
  window::BarLength length_;
};

}  // namespace brv::launcher
