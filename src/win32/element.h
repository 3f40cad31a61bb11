#pragma once
// A windowless control: drawn by the window (or panel) it lies on, in the
// order the controls were made, and handed that window's mouse events for its
// box. Pictures, labels, buttons, click areas, plain panels, the closed part
// of a list, the progress bar, the frame and the animations are windowless;
// only the panels and the edits are windows of their own. A windowless
// control is transparent wherever it draws nothing, as a skinned label is.
#include <windows.h>

#include <functional>

#include "window/controls.h"
#include "window/toolkit.h"

namespace brv::win32 {

class Surface;

class Element {
 public:
  Element(Surface& host, const window::ControlDesign& design, HCURSOR cursor);
  virtual ~Element() = default;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  bool Shown() const { return shown_; }
  void SetShown(bool shown);
  const window::Rect& Box() const { return box_; }
  void MoveTo(int left, int top);
  HCURSOR Cursor() const { return cursor_; }
  Surface& Host() const { return host_; }
  // Asks the host to draw the control's box again.
  void Invalidate() const;

  // Draws the control on dc (the host's coordinates, clipped to the box).
  virtual void Paint(HDC dc) const = 0;
  // A mouse button went down on the control; doubleClick: the second press
  // of a double-click. By default the mouse-down handler runs, if any.
  virtual void Press(bool left, bool doubleClick);
  // The button pressed on the control was released; inside: over the
  // control, which is still shown. cancelled: the press was taken away (the
  // system move took the mouse).
  virtual void Release(bool left, bool inside);
  virtual void Enter() {}
  virtual void Leave() {}

 protected:
  // Grows or shrinks the box (a label follows its text).
  void Resize(int width, int height);
  // The hover and pressed looks end when the control is hidden.
  virtual void OnHidden() {}
  const std::function<void()>& MouseDownHandler() const { return onMouseDown_; }

 private:
  void Reshape(const window::Rect& box);

  Surface& host_;
  window::Rect box_;
  bool shown_;
  HCURSOR cursor_;
  std::function<void()> onMouseDown_;
};

// A control kind of window/controls.h (Interface) as a windowless control.
template <class Interface>
class Windowless : public Element, public Interface {
 public:
  using Element::Element;
  void SetVisible(bool shown) override { SetShown(shown); }
  bool Visible() const override { return Shown(); }
  void Move(int left, int top) override { MoveTo(left, top); }
  window::Rect Place() const override { return Box(); }
};

}  // namespace brv::win32
