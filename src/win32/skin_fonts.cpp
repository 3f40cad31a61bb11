#include "win32/skin_fonts.h"

namespace brv::win32 {
namespace {

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning 0 ends the enumeration, since one match is enough.
  return 0;
}

bool FontInstalled(const wchar_t* family) {
  LOGFONTW wanted{};
  // DEFAULT_CHARSET lets the family match in whatever character sets it has.
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, family, LF_FACESIZE);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

HFONT MakeFont(int pixels, bool bold) {
  // The enumeration runs once, and both fonts share its answer.
  static const wchar_t* const family = FontInstalled(L"Arial") ? L"Arial" : L"Liberation Sans";
  LOGFONTW font{};
  font.lfHeight = -pixels;  // the em's height, as the skin's sizes are
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfQuality = ANTIALIASED_QUALITY;
  lstrcpynW(font.lfFaceName, family, LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

}  // namespace

HFONT FontOf(window::SkinFont font) {
  static const HFONT edit = MakeFont(19, false);
  static const HFONT caption = MakeFont(15, true);
  static const HFONT progressLine = MakeFont(11, false);
  switch (font) {
    case window::SkinFont::Edit: return edit;
    case window::SkinFont::Small: return progressLine;
    case window::SkinFont::Caption: break;
  }
  return caption;
}

void DrawTextIn(HDC dc, const RECT& box, const std::wstring& text, HFONT font, COLORREF colour, UINT format) {
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  // DrawTextW takes a rectangle it may change, so it gets a copy.
  RECT area = box;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format | DT_NOPREFIX);
  SelectObject(dc, old);
}

int TextWidth(const std::wstring& text, HFONT font) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  // The size starts at zero, so a failed measurement gives width 0.
  SIZE size{};
  GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return size.cx;
}

void FillBox(HDC dc, const RECT& box, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  // The stock brush takes the colour set on dc and needs no deleting.
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace brv::win32
