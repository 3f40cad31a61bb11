#pragma once
// A picture ready for GDI: a 32-bit top-down DIB section, drawn with BitBlt.
#include <windows.h>

#include <memory>

namespace brv::win32 {

class Bitmap {
 public:
  // An empty bitmap of that size; its pixels (BGRX, rows top-down) are
  // written through Pixels().
  Bitmap(int width, int height);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  void* Pixels() const { return pixels_; }
  bool Valid() const { return handle_ != nullptr; }

  // Draws the whole picture with its top left corner at x, y on dc.
  void Draw(HDC dc, int x, int y) const;

 private:
  HBITMAP handle_ = nullptr;
  void* pixels_ = nullptr;
  int width_;
  int height_;
};

// Pictures are shared: the screen switch shows one picture in two places.
using SharedBitmap = std::shared_ptr<const Bitmap>;

}  // namespace brv::win32
