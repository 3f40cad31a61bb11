#pragma once
// A rectangle outline of a given colour and pen width (window::Shape: the
// frame around the progress bar).
#include "win32/element.h"

namespace brv::win32 {

class FrameShape : public Windowless<window::Shape> {
 public:
  FrameShape(Surface& host, const window::ShapeDesign& design, HCURSOR cursor);
  void Paint(HDC dc) const override;

 private:
  COLORREF colour_;
  int penWidth_;
};

}  // namespace brv::win32
