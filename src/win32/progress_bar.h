#pragma once
// A smooth progress bar (window::ProgressBar): a bar on a track, its length
// by window::BarLength. Maximum and position are byte counts of a transfer.
#include <cstdint>

#include "win32/element.h"
#include "window/bar_length.h"

namespace brv::win32 {

class ProgressBar : public Windowless<window::ProgressBar> {
 public:
  ProgressBar(Surface& host, const window::ProgressBarDesign& design, HCURSOR cursor);

  void SetMaximum(std::int64_t maximum) override;
  void SetPosition(std::int64_t position) override;
  std::int64_t Maximum() const override { return length_.Maximum(); }
  std::int64_t Position() const override { return length_.Position(); }
  // The width in pixels of the bar drawn now.
  int BarWidth() const { return length_.Width(Box().width); }
  void Paint(HDC dc) const override;

 private:
  COLORREF bar_;
  COLORREF track_;
  window::BarLength length_;
};

}  // namespace brv::win32
