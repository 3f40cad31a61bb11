#include "win32/progress_bar.h"

#include "win32/skin_fonts.h"

namespace brv::win32 {

ProgressBar::ProgressBar(Surface& host, const window::ProgressBarDesign& design, HCURSOR cursor)
    : Windowless(host, design, cursor), bar_(ToColorRef(design.bar)), track_(ToColorRef(design.track)) {}

void ProgressBar::SetMaximum(std::int64_t maximum) {
  if (length_.SetMaximum(maximum, Box().width)) Invalidate();
}

void ProgressBar::SetPosition(std::int64_t position) {
  if (length_.SetPosition(position, Box().width)) Invalidate();
}

void ProgressBar::Paint(HDC dc) const {
  const RECT box = ToRECT(Box());
  FillBox(dc, box, track_);
  FillBox(dc, {box.left, box.top, box.left + BarWidth(), box.bottom}, bar_);
}

}  // namespace brv::win32
