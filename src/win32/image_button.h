#pragma once
// A picture that acts as a button (window::ImageButton): it shows its hover
// picture while the pointer is over it and, when it has one, its pressed
// picture while a mouse button is held on it. Windowless, so it never takes
// the keyboard focus.
#include "win32/bitmap.h"
#include "win32/click_area.h"

namespace brv::win32 {

struct ButtonPictures {
  SharedBitmap normal, hover, pressed;
};

class ImageButton : public Clickable<window::ImageButton> {
 public:
  ImageButton(Surface& host, const window::ImageButtonDesign& design, HCURSOR cursor, ButtonPictures pictures);

  // The picture shown now.
  const SharedBitmap& ShownImage() const;
  void Paint(HDC dc) const override;
  // The button goes down and says so (also on the second press of a
  // double-click, which makes no second click).
  void Press(bool left, bool doubleClick) override;
  void Release(bool left, bool inside) override;
  void Enter() override;
  void Leave() override;

 protected:
  void OnHidden() override;

 private:
  ButtonPictures pictures_;
  std::function<void()> onMouseDown_;
  bool hovered_ = false;
  bool held_ = false;
};

}  // namespace brv::win32
