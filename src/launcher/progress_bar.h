#pragma once
// A smooth progress bar: a blue bar on a pale track, its length the position's
// share of the maximum. Maximum and position are byte counts of a transfer.
#include <QWidget>
#include <cstdint>

namespace brv::launcher {

class ProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressBar(QWidget* parent);

  void SetMaximum(std::int64_t maximum);
  void SetPosition(std::int64_t position);
  std::int64_t Maximum() const { return maximum_; }
  std::int64_t Position() const { return position_; }
  // The width in pixels of the bar drawn now.
  int BarWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::int64_t maximum_ = 100;
  std::int64_t position_ = 0;
};

}  // namespace brv::launcher
