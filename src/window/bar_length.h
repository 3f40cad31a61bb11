#pragma once
// The progress bar's rule, the same for every toolkit: what the bar holds and
// how long a bar it draws on its track. Each toolkit's bar keeps one of these
// and repaints only when the drawn length changes.
#include <cstdint>

namespace brv::window {

class BarLength {
 public:
  // Each stores its value (a negative one as 0) and tells whether the bar
  // drawn on a track of trackWidth pixels changed, so that the many reports
  // of a transfer that move it by less than a pixel cost no repaint.
  bool SetMaximum(std::int64_t maximum, int trackWidth);
  bool SetPosition(std::int64_t position, int trackWidth);
  std::int64_t Maximum() const { return maximum_; }
  std::int64_t Position() const { return position_; }

  // The bar's width in pixels on a track of trackWidth pixels: the position's
  // share of the maximum, the whole track for a position above the maximum,
  // none for a maximum of 0.
  int Width(int trackWidth) const;

 private:
  std::int64_t maximum_ = 100;
  std::int64_t position_ = 0;
};

}  // namespace brv::window
