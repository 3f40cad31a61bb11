/*
 * Joins the resource lookup to the WIC decoder and loads the cursors and the icon from the same
 * module. A picture that is missing and one that cannot be decoded both come back as nullptr, and
 * either one ends a list of frames.
 */
#include "win32/skin.h"

#include "platform/windows/wide_text.h"
#include "win32/resources.h"
#include "win32/wic_decode.h"

namespace brv::win32 {

SharedBitmap SkinPicture(const std::string& name) {
  const auto bytes = ResourceBytes(platform::windows::Wide(name));
  return bytes ? DecodePicture(*bytes) : nullptr;
}

std::vector<SharedBitmap> SkinFrames(const std::string& list) {
  std::vector<SharedBitmap> frames;
  // Frames are numbered from 0 without gaps: with _0, _1 and _3 present, two frames come back.
  for (int index = 0;; ++index) {
    SharedBitmap frame = SkinPicture(list + "_" + std::to_string(index));
    if (!frame) break;
    frames.push_back(std::move(frame));
  }
  return frames;
}

HCURSOR LoadSkinCursor(window::SkinCursor cursor) {
  // Drag keeps these two starting values.
  const wchar_t* resource = L"cursora";
  LPCWSTR fallback = IDC_ARROW;
  switch (cursor) {
    case window::SkinCursor::Drag: break;
    case window::SkinCursor::Text: resource = L"cursort"; fallback = IDC_IBEAM; break;
    case window::SkinCursor::Link: resource = L"cursorl"; fallback = IDC_HAND; break;
  }
  // With both sizes 0, LR_DEFAULTSIZE takes the system's cursor size.
  HCURSOR loaded = static_cast<HCURSOR>(LoadImageW(ProgramInstance(), resource, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  return loaded ? loaded : LoadCursorW(nullptr, fallback);
}

HICON ProgramIcon(bool big) {
  const int size = GetSystemMetrics(big ? SM_CXICON : SM_CXSMICON);
  return static_cast<HICON>(LoadImageW(ProgramInstance(), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

}  // namespace brv::win32
