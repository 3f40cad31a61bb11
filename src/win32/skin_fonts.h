#pragma once
// The skin's fonts and the drawing of text with them. Arial (its metric twin
// Liberation Sans where the system has no Arial); sizes are pixels, as the
// window is never scaled: 19 pixels for the edits, bold 15 pixels for labels,
// plain panels and lists.
#include <windows.h>

#include <string>

#include "window/geometry.h"
#include "window/toolkit.h"

namespace brv::win32 {

// The font, made once and kept for the program's life.
HFONT FontOf(window::SkinFont font);

inline COLORREF ToColorRef(window::Colour colour) { return RGB(colour.red, colour.green, colour.blue); }
inline RECT ToRECT(const window::Rect& rect) { return {rect.left, rect.top, rect.Right(), rect.Bottom()}; }

// Writes text (UTF-8) into box on dc, transparent, in font and colour;
// format: DrawTextW's flags (DT_NOPREFIX is added: an ampersand is a letter).
void DrawTextIn(HDC dc, const RECT& box, const std::wstring& text, HFONT font, COLORREF colour, UINT format);

// The width in pixels of one line of text in font.
int TextWidth(const std::wstring& text, HFONT font);

// Fills box with one colour.
void FillBox(HDC dc, const RECT& box, COLORREF colour);

}  // namespace brv::win32
