/*
 * Chooses a button's picture from two flags, hovered_ and held_, which the mouse events set and
 * each change follows with a repaint. Clicks are left to Clickable, through Arm on the press and
 * Release afterwards.
 */
#include "win32/image_button.h"

namespace brv::win32 {
namespace {

// The button tells its presses itself, after showing them.
window::ControlDesign WithoutMouseDown(window::ControlDesign design) {
  // The design is a copy, so the caller's keeps its handler for onMouseDown_.
  design.onMouseDown = nullptr;
  return design;
}

}  // namespace

ImageButton::ImageButton(Surface& host, const window::ImageButtonDesign& design, HCURSOR cursor, ButtonPictures pictures)
    : Clickable(host, WithoutMouseDown(design), cursor, design.onClick),
      pictures_(std::move(pictures)),
      onMouseDown_(design.onMouseDown) {}

const SharedBitmap& ImageButton::ShownImage() const {
  // Held wins over hovered; a missing picture falls through to the next, down to the normal one.
  if (held_ && pictures_.pressed) return pictures_.pressed;
  if (hovered_ && pictures_.hover) return pictures_.hover;
  return pictures_.normal;
}

void ImageButton::Paint(HDC dc) const {
  if (const SharedBitmap& image = ShownImage()) image->Draw(dc, Box().left, Box().top);
}

void ImageButton::Press(bool left, bool doubleClick) {
  held_ = true;
  Invalidate();
  Arm(left, doubleClick);
  if (onMouseDown_) onMouseDown_();
}

void ImageButton::Release(bool left, bool inside) {
  held_ = false;
  Invalidate();
  Clickable::Release(left, inside);
}

void ImageButton::Enter() {
  hovered_ = true;
  Invalidate();
}

void ImageButton::Leave() {
  hovered_ = false;
  Invalidate();
}

void ImageButton::OnHidden() {
  // No repaint is asked for here, since SetShown does that right after this call.
  hovered_ = false;
  held_ = false;
}

}  // namespace brv::win32
