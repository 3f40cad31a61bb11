/*
 * Clamps and stores the values behind a progress bar and derives its drawn width from them.
 */
#include "window/bar_length.h"

#include <algorithm>

namespace brv::window {

bool BarLength::SetMaximum(std::int64_t maximum, int trackWidth) {
  // Measured before the store, because Width reads the members: on a 200-pixel track with maximum
  // 100, position 10 to 11 goes from 20 to 22 pixels.
  const int shown = Width(trackWidth);
  maximum_ = std::max<std::int64_t>(maximum, 0);
  return Width(trackWidth) != shown;
}

bool BarLength::SetPosition(std::int64_t position, int trackWidth) {
  const int shown = Width(trackWidth);
  position_ = std::max<std::int64_t>(position, 0);
  return Width(trackWidth) != shown;
}

int BarLength::Width(int trackWidth) const {
  if (maximum_ <= 0) return 0;
  const std::int64_t shown = std::min(position_, maximum_);
  // Done in floating point: byte counts of large files overflow a product.
  return static_cast<int>(static_cast<double>(trackWidth) * static_cast<double>(shown) /
                          static_cast<double>(maximum_));
}

}  // namespace brv::window
