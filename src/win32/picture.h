#pragma once
// A static picture of the skin (window::Picture), drawn at its natural size
// from the top left corner (or centred in its box).
#include "win32/bitmap.h"
#include "win32/element.h"

namespace brv::win32 {

class Picture : public Windowless<window::Picture> {
 public:
  Picture(Surface& host, const window::PictureDesign& design, HCURSOR cursor, SharedBitmap image);

  void ShowPictureOf(const window::Picture& source) override;
  const SharedBitmap& Image() const { return image_; }
  void Paint(HDC dc) const override;

 private:
  SharedBitmap image_;
  bool centred_;
};

}  // namespace brv::win32
