#pragma once
// A window that draws windowless controls (element.h): the launcher's main
// window and each of its panels. It paints them double-buffered in the order
// they were made (a later one above an earlier one), hands the mouse to the
// topmost shown control under the pointer, follows the pointer for the hover
// looks and sets the control's cursor. Child windows of its own (the edits)
// reach their control through ChildControl.
#include <windows.h>

#include <vector>

#include "window/geometry.h"

namespace brv::win32 {

class Element;

// The window procedure of a window made with an object of T as its creation
// parameter (CreateWindowExW's last argument): on WM_NCCREATE the object's
// member window learns the window, and the window's user data keeps the
// object; from then on every message goes to the object's handle, and while
// the user data holds none (before, or once the object has cleared it) to
// DefWindowProcW.
template <typename T, HWND T::*window, LRESULT (T::*handle)(UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ObjectProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* made = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    made->*window = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
  }
  auto* object = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!object) return DefWindowProcW(hwnd, message, wParam, lParam);
  return (object->*handle)(message, wParam, lParam);
}

// A control that is a child window of a surface: the surface passes it the
// notifications and colour questions that Windows sends to the parent.
class ChildControl {
 public:
  virtual ~ChildControl() = default;
  virtual void Notified(WORD code) = 0;
  // WM_CTLCOLOREDIT: sets dc's colours, gives the background brush.
  virtual HBRUSH Colours(HDC dc) = 0;
  // Marks window as the child of this control.
  static void Attach(HWND window, ChildControl& control);
  static ChildControl* Of(HWND window);
};

class Surface {
 public:
  virtual ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  HWND Handle() const { return window_; }
  // A control made on this surface (called by the control's constructor).
  void Add(Element& element);
  // A control hidden: it no longer has the pointer or the press.
  void Forget(const Element& element);
  // Asks for box to be drawn again at the next painting.
  void Invalidate(const window::Rect& box) const;
  // The cursor where no control lies.
  void SetOwnCursor(HCURSOR cursor) { ownCursor_ = cursor; }

 protected:
  Surface() = default;
  // Registers windowClass (once) and makes the window. Its messages come to
  // Handle from then on.
  void Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent, const window::Rect& place,
              HICON bigIcon = nullptr, HICON smallIcon = nullptr);
  // The surface's messages: painting, the mouse and the cursor here; a
  // derived surface handles more and passes the rest on.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Paint();
  Element* TopmostAt(POINT point) const;
  void MouseDown(POINT point, bool left, bool doubleClick);
  void MouseUp(POINT point, bool left);
  void MouseMove(POINT point);
  void MouseLeft();
  void PressTakenAway();
  bool SetCursorHere();

  HWND window_ = nullptr;
  std::vector<Element*> elements_;  // in the order they were made
  Element* hovered_ = nullptr;
  Element* pressed_ = nullptr;
  bool tracking_ = false;
  HCURSOR ownCursor_ = nullptr;
  HBITMAP backBuffer_ = nullptr;
};

}  // namespace brv::win32
