#pragma once
// A panel of the window (window::Panel): a child window of the main window
// without a look of its own, on which its controls are drawn (its background
// is the picture laid into it). A later panel lies above an earlier one; its
// controls move and hide with it.
#include "win32/surface.h"
#include "window/toolkit.h"

namespace brv::win32 {

class Panel : public Surface, public window::Panel {
 public:
  Panel(HWND parent, const window::ControlDesign& design, HCURSOR cursor);

  void SetVisible(bool shown) override;
  bool Visible() const override;
  void Move(int left, int top) override;
  window::Rect Place() const override { return place_; }

 private:
  window::Rect place_;
};

}  // namespace brv::win32
