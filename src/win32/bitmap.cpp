/*
 * Owns a DIB section whose pixels are filled through memory and copied to a device context by
 * Draw.
 */
#include "win32/bitmap.h"

namespace brv::win32 {

Bitmap::Bitmap(int width, int height) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // The pixel memory belongs to the section and goes with DeleteObject. On failure handle_ is
  // null, and Draw does nothing.
  handle_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels_, nullptr, 0);
}

Bitmap::~Bitmap() {
  if (handle_) DeleteObject(handle_);
}

void Bitmap::Draw(HDC dc, int x, int y) const {
  if (!handle_) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, handle_);
  BitBlt(dc, x, y, width_, height_, source, 0, 0, SRCCOPY);
  // Takes handle_ out of the context again, as a bitmap cannot be deleted while selected into one.
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace brv::win32
