#include "win32/surface.h"

#include <windowsx.h>

#include <algorithm>
#include <set>
#include <string>

#include "win32/element.h"
#include "win32/resources.h"

namespace brv::win32 {
namespace {

constexpr const wchar_t* kChildProperty = L"brv.child-control";

// The right and bottom edges lie outside the box: with left 10 and Right() 15, x 14 is inside and
// x 15 is not, so neighbouring controls never share a pixel.
bool Contains(const window::Rect& box, POINT point) {
  return point.x >= box.left && point.x < box.Right() && point.y >= box.top && point.y < box.Bottom();
}

// Boxes that only touch along an edge do not meet.
bool Meets(const window::Rect& box, const RECT& area) {
  return box.left < area.right && area.left < box.Right() && box.top < area.bottom && area.top < box.Bottom();
}

// Later calls with the same class name do nothing, so the icons of the first call stand for every
// window of that class. No class cursor or background brush is set: WM_SETCURSOR and the painting
// see to both.
void RegisterOnce(const wchar_t* windowClass, WNDPROC procedure, HICON bigIcon, HICON smallIcon) {
  static std::set<std::wstring> registered;
  if (!registered.insert(windowClass).second) return;
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  // Double-clicks arrive as such, so that the second press of one is no click.
  description.style = CS_DBLCLKS;
  description.lpfnWndProc = procedure;
  description.hInstance = ProgramInstance();
  description.hIcon = bigIcon;
  description.hIconSm = smallIcon;
  description.lpszClassName = windowClass;
  RegisterClassExW(&description);
}

}  // namespace

// The window property holds a plain pointer and does not own the control. Of gives nullptr for a
// window that was never attached, and its message then gets no control's answer.
void ChildControl::Attach(HWND window, ChildControl& control) { SetPropW(window, kChildProperty, &control); }

ChildControl* ChildControl::Of(HWND window) { return static_cast<ChildControl*>(GetPropW(window, kChildProperty)); }

Surface::~Surface() {
  if (window_ && IsWindow(window_)) {
    // No message of the window's ending reaches the surface going away.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (backBuffer_) DeleteObject(backBuffer_);
}

void Surface::Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent, const window::Rect& place,
                     HICON bigIcon, HICON smallIcon) {
  RegisterOnce(windowClass, ObjectProcedure<Surface, &Surface::window_, &Surface::HandleMessage>, bigIcon, smallIcon);
  CreateWindowExW(exStyle, windowClass, L"", style, place.left, place.top, place.width, place.height, parent, nullptr,
                  ProgramInstance(), this);
}

// The order of these calls is the stacking order. Only the pointer is kept, so the element must
// stay alive while the surface can still paint or receive the mouse.
void Surface::Add(Element& element) { elements_.push_back(&element); }

void Surface::Forget(const Element& element) {
  if (hovered_ == &element) hovered_ = nullptr;
  if (pressed_ == &element) {
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once and PressTakenAway would otherwise still find the press. The hidden control therefore
    // gets neither Leave nor Release from here.
    pressed_ = nullptr;
    if (GetCapture() == window_) ReleaseCapture();
  }
}

void Surface::Invalidate(const window::Rect& box) const {
  if (!window_) return;
  const RECT area{box.left, box.top, box.Right(), box.Bottom()};
  InvalidateRect(window_, &area, FALSE);
}

LRESULT Surface::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The macros keep the sign: while the mouse is captured, a pointer left of the window gives,
  // say, -5 and not 65531. The point means something only for the mouse button and move messages.
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_ERASEBKGND: return 1;  // the painting covers everything
    case WM_LBUTTONDOWN: MouseDown(at, true, false); return 0;
    case WM_LBUTTONDBLCLK: MouseDown(at, true, true); return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: MouseDown(at, false, false); return 0;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: MouseDown(at, false, true); return 0;
    case WM_LBUTTONUP: MouseUp(at, true); return 0;
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: MouseUp(at, false); return 0;
    case WM_MOUSEMOVE: MouseMove(at); return 0;
    case WM_MOUSELEAVE: MouseLeft(); return 0;
    // Capture passing to this same window is no loss. Any other change ends the press without a
    // click.
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != window_) PressTakenAway();
      return 0;
    case WM_SETCURSOR:
      // Child windows pass this message up to their parent with their own handle in wParam.
      // Leaving those to the default handling lets an edit set its own cursor.
      if (reinterpret_cast<HWND>(wParam) == window_ && LOWORD(lParam) == HTCLIENT && SetCursorHere()) return TRUE;
      break;
    case WM_COMMAND:
      // A nonzero lParam is the handle of the child that sends the notification, and the high word
      // of wParam is its code.
      if (lParam != 0) {
        if (ChildControl* child = ChildControl::Of(reinterpret_cast<HWND>(lParam))) child->Notified(HIWORD(wParam));
        return 0;
      }
      break;
    case WM_CTLCOLOREDIT:
      if (ChildControl* child = ChildControl::Of(reinterpret_cast<HWND>(lParam)))
        return reinterpret_cast<LRESULT>(child->Colours(reinterpret_cast<HDC>(wParam)));
      break;
    default: break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// Double-buffered: the controls are drawn into a bitmap of the window's size,
// then the part to repaint is copied to the screen at once.
void Surface::Paint() {
  PAINTSTRUCT paint;
  HDC screen = BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  // Made at the first painting in the client size of that moment, then kept for later paintings.
  if (!backBuffer_) backBuffer_ = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HDC buffer = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(buffer, backBuffer_);
  const RECT& area = paint.rcPaint;
  IntersectClipRect(buffer, area.left, area.top, area.right, area.bottom);
  for (const Element* element : elements_) {
    if (!element->Shown() || !Meets(element->Box(), area)) continue;
    // Saving and restoring around each element keeps its clipping, font and colours from reaching
    // the next one.
    const int saved = SaveDC(buffer);
    const window::Rect& box = element->Box();
    IntersectClipRect(buffer, box.left, box.top, box.Right(), box.Bottom());
    element->Paint(buffer);
    RestoreDC(buffer, saved);
  }
  BitBlt(screen, area.left, area.top, area.right - area.left, area.bottom - area.top, buffer, area.left, area.top,
         SRCCOPY);
  // The bitmap is taken out of the device context before that is deleted, since it is used again.
  SelectObject(buffer, old);
  DeleteDC(buffer);
  EndPaint(window_, &paint);
}

Element* Surface::TopmostAt(POINT point) const {
  // Backwards, so the element made last wins where several overlap.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    if ((*it)->Shown() && Contains((*it)->Box(), point)) return *it;
  }
  return nullptr;
}

void Surface::MouseDown(POINT point, bool left, bool doubleClick) {
  Element* element = TopmostAt(point);
  if (!element) return;
  // The press is the control's until the button is released, wherever the
  // pointer goes; a system move started by the control takes it away.
  pressed_ = element;
  SetCapture(window_);
  element->Press(left, doubleClick);
}

void Surface::MouseUp(POINT point, bool left) {
  Element* element = pressed_;
  // Cleared before the release of the capture, so that the WM_CAPTURECHANGED it causes does not
  // give the element a second Release.
  pressed_ = nullptr;
  if (GetCapture() == window_) ReleaseCapture();
  // The second argument tells whether the button came up over the element while it was shown; a
  // press dragged off it gives false.
  if (element) element->Release(left, element->Shown() && Contains(element->Box(), point));
}

void Surface::PressTakenAway() {
  Element* element = pressed_;
  pressed_ = nullptr;
  if (element) element->Release(false, false);
}

void Surface::MouseMove(POINT point) {
  // TrackMouseEvent is good for one WM_MOUSELEAVE only, so MouseLeft clears tracking_ and the next
  // move asks again.
  if (!tracking_) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window_, 0};
    tracking_ = TrackMouseEvent(&track);
  }
  Element* element = TopmostAt(point);
  if (element == hovered_) return;
  // The old element hears Leave before the new one hears Enter, and moves within one element tell
  // it nothing.
  if (hovered_) hovered_->Leave();
  hovered_ = element;
  if (hovered_) hovered_->Enter();
}

void Surface::MouseLeft() {
  tracking_ = false;
  if (hovered_) hovered_->Leave();
  hovered_ = nullptr;
}

bool Surface::SetCursorHere() {
  // WM_SETCURSOR carries no position, so the pointer is asked for and turned into client
  // coordinates.
  POINT point;
  GetCursorPos(&point);
  ScreenToClient(window_, &point);
  const Element* element = TopmostAt(point);
  HCURSOR cursor = element ? element->Cursor() : ownCursor_;
  if (!cursor) return false;
  SetCursor(cursor);
  return true;
}

}  // namespace brv::win32
