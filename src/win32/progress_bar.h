#pragma once
// A smooth progress bar (window::ProgressBar): a bar on a track, its length
// the position's share of the maximum. Maximum and position are byte counts
// of a transfer.
#include <cstdint>

#include "win32/element.h"

namespace brv::win32 {

class ProgressBar : public Windowless<window::ProgressBar> {
 public:
  ProgressBar(Surface& host, const window::ProgressBarDesign& design, HCURSOR cursor);

  void SetMaximum(std::int64_t maximum) override;
  void SetPosition(std::int64_t position) override;
  std::int64_t Maximum() const override { return maximum_; }
  std::int64_t Position() const override { return position_; }
  // The width in pixels of the bar drawn now.
  int BarWidth() const;
  void Paint(HDC dc) const override;

 private:
  COLORREF bar_;
  COLORREF track_;
  std::int64_t maximum_ = 100;
  std::int64_t position_ = 0;
};

}  // namespace brv::win32
