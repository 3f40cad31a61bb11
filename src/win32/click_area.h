#pragma once
// Clickable: a windowless control that turns the left button's press and
// release inside it into a click. A double-click is one click, as players
// know it from desktop buttons: its second press is part of the double-click,
// not a click of its own. A control with a mouse-down handler keeps the press
// for that handler (the window's dragging). ClickArea: bare, a transparent,
// text-less area that only catches clicks.
#include <functional>

#include "win32/element.h"

namespace brv::win32 {

template <class Interface>
class Clickable : public Windowless<Interface> {
 public:
  Clickable(Surface& host, const window::ControlDesign& design, HCURSOR cursor, std::function<void()> onClick)
      : Windowless<Interface>(host, design, cursor), onClick_(std::move(onClick)) {}

  void Press(bool left, bool doubleClick) override {
    if (this->MouseDownHandler()) {
      this->MouseDownHandler()();
      return;
    }
    armed_ = left && !doubleClick;
  }
  void Release(bool left, bool inside) override {
    const bool wasArmed = armed_;
    armed_ = false;
    // A handler of the press may have hidden the control; a click needs both ends.
    if (wasArmed && left && inside && onClick_) onClick_();
  }

 protected:
  // For a control that shows its press itself and also tells it.
  void Arm(bool left, bool doubleClick) { armed_ = left && !doubleClick; }

 private:
  std::function<void()> onClick_;
  bool armed_ = false;
};

class ClickArea : public Clickable<window::ClickArea> {
 public:
  using Clickable::Clickable;
  void Paint(HDC) const override {}
};

}  // namespace brv::win32
