#pragma once
// The window's drawing of a list entry onto a GDI device context
// (window::EntryCanvas), in the list's font.
#include <windows.h>

#include "window/controls.h"

namespace brv::win32 {

class GdiCanvas : public window::EntryCanvas {
 public:
  GdiCanvas(HDC dc, HFONT font) : dc_(dc), font_(font) {}

  void Fill(const window::Rect& box, window::Colour colour) override;
  // One line from the box's top left, clipped to the box.
  void DrawText(const window::Rect& box, const std::string& utf8, window::Colour colour) override;
  // The system's dotted focus rectangle.
  void DrawFocusRect(const window::Rect& box) override;

 private:
  HDC dc_;
  HFONT font_;
};

}  // namespace brv::win32
