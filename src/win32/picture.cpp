/*
 * Draws one image in its box and can take over the image of another picture.
 */
#include "win32/picture.h"

namespace brv::win32 {

Picture::Picture(Surface& host, const window::PictureDesign& design, HCURSOR cursor, SharedBitmap image)
    : Windowless(host, design, cursor), image_(std::move(image)), centred_(design.centred) {}

void Picture::ShowPictureOf(const window::Picture& source) {
  // Throws std::bad_cast if source is another kind of window::Picture.
  image_ = dynamic_cast<const Picture&>(source).Image();
  Invalidate();
}

void Picture::Paint(HDC dc) const {
  if (!image_) return;
  const window::Rect& box = Box();
  int x = box.left, y = box.top;
  if (centred_) {
    // An image 60 wide in a box of 100 starts 20 in; one of 120 starts at -10, overhanging both
    // sides equally.
    x += (box.width - image_->Width()) / 2;
    y += (box.height - image_->Height()) / 2;
  }
  image_->Draw(dc, x, y);
}

}  // namespace brv::win32
