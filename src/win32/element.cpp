/*
 * Holds the box, visibility and mouse-down handler of a windowless control and passes changes of
 * look on to the host surface as repaint requests. The constructor registers the control with that
 * host.
 */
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

void Element::MoveTo(int left, int top) {
  if (left == box_.left && top == box_.top) return;
  // Invalidate reads box_ as it stands, so this call covers the old place; without it the
  // control's picture would stay behind there.
  Invalidate();
  box_.left = left;
  box_.top = top;
  Invalidate();
}

void Element::Resize(int width, int height) {
  if (width == box_.width && height == box_.height) return;
  Invalidate();
  box_.width = width;
  box_.height = height;
  Invalidate();
}

void Element::Invalidate() const { host_.Invalidate(box_); }

void Element::Press(bool, bool) {
  if (onMouseDown_) onMouseDown_();
}

void Element::Release(bool, bool) {}

}  // namespace brv::win32
