#include "win32/progress_bar.h"

#include <algorithm>

#include "win32/skin_fonts.h"

namespace brv::win32 {

ProgressBar::ProgressBar(Surface& host, const window::ProgressBarDesign& design, HCURSOR cursor)
    : Windowless(host, design, cursor), bar_(ToColorRef(design.bar)), track_(ToColorRef(design.track)) {}

void ProgressBar::SetMaximum(std::int64_t maximum) {
  const int shown = BarWidth();
  maximum_ = std::max<std::int64_t>(maximum, 0);
  // Most reports of a transfer move the bar by less than a pixel.
  if (BarWidth() != shown) Invalidate();
}

void ProgressBar::SetPosition(std::int64_t position) {
  const int shown = BarWidth();
  position_ = std::max<std::int64_t>(position, 0);
  if (BarWidth() != shown) Invalidate();
}

int ProgressBar::BarWidth() const {
  if (maximum_ <= 0) return 0;
  const std::int64_t shown = std::min(position_, maximum_);
  // Done in floating point: byte counts of large files overflow a product.
  return static_cast<int>(static_cast<double>(Box().width) * static_cast<double>(shown) /
                          static_cast<double>(maximum_));
}

void ProgressBar::Paint(HDC dc) const {
  const RECT box = ToRECT(Box());
  FillBox(dc, box, track_);
  FillBox(dc, {box.left, box.top, box.left + BarWidth(), box.bottom}, bar_);
}

}  // namespace brv::win32
