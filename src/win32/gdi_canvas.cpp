/*
 * Passes drawing calls in the window's own types on to GDI, converting boxes, colours and text on
 * the way.
 */
#include "win32/gdi_canvas.h"

#include "platform/windows/wide_text.h"
#include "win32/skin_fonts.h"

namespace brv::win32 {

void GdiCanvas::Fill(const window::Rect& box, window::Colour colour) { FillBox(dc_, ToRECT(box), ToColorRef(colour)); }

void GdiCanvas::DrawText(const window::Rect& box, const std::string& utf8, window::Colour colour) {
  DrawTextIn(dc_, ToRECT(box), platform::windows::Wide(utf8), font_, ToColorRef(colour),
             DT_LEFT | DT_TOP | DT_SINGLELINE);
}

void GdiCanvas::DrawFocusRect(const window::Rect& box) {
  // The system call inverts pixels, so drawing the same rectangle twice removes it again.
  const RECT area = ToRECT(box);
  ::DrawFocusRect(dc_, &area);
}

}  // namespace brv::win32
