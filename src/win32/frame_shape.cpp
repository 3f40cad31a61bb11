/*
 * Draws a rectangle outline as four filled strips that lie wholly inside the box.
 */
#include "win32/frame_shape.h"

#include "win32/skin_fonts.h"

namespace brv::win32 {

FrameShape::FrameShape(Surface& host, const window::ShapeDesign& design, HCURSOR cursor)
    : Windowless(host, design, cursor), colour_(ToColorRef(design.border)), penWidth_(design.penWidth) {}

void FrameShape::Paint(HDC dc) const {
  const RECT box = ToRECT(Box());
  // For a box from 0 to 20 in height and a width of 1, the bottom strip covers 19 to 20.
  const int w = penWidth_;
  FillBox(dc, {box.left, box.top, box.right, box.top + w}, colour_);
  FillBox(dc, {box.left, box.bottom - w, box.right, box.bottom}, colour_);
  FillBox(dc, {box.left, box.top, box.left + w, box.bottom}, colour_);
  FillBox(dc, {box.right - w, box.top, box.right, box.bottom}, colour_);
}

}  // namespace brv::win32
