#include "win32/element.h"

#include "win32/surface.h"

namespace brv::win32 {

Element::Element(Surface& host, const window::ControlDesign& design, HCURSOR cursor)
    : host_(host), box_(design.place), shown_(design.shown), cursor_(cursor), onMouseDown_(design.onMouseDown) {
  host_.Add(*this);
}

void Element::SetShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  if (!shown) {
    host_.Forget(*this);
    OnHidden();
  }
  Invalidate();
}

void Element::MoveTo(int left, int top) { Reshape({left, top, box_.width, box_.height}); }

void Element::Resize(int width, int height) { Reshape({box_.left, box_.top, width, height}); }

void Element::Reshape(const window::Rect& box) {
  if (box == box_) return;
  // Both the place left and the place taken are drawn again.
  Invalidate();
  box_ = box;
  Invalidate();
}

void Element::Invalidate() const { host_.Invalidate(box_); }

void Element::Press(bool, bool) {
  if (onMouseDown_) onMouseDown_();
}

void Element::Release(bool, bool) {}

}  // namespace brv::win32
