#include "win32/panel.h"

namespace brv::win32 {

Panel::Panel(HWND parent, const window::ControlDesign& design, HCURSOR cursor) : place_(design.place) {
  Create(L"BrindlevalePanel", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (design.shown ? WS_VISIBLE : 0), 0, parent,
         place_);
  SetOwnCursor(cursor);
  // Windows puts a new child beneath its older siblings.
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Panel::SetVisible(bool shown) {
  // The keys never go to an edit that cannot be seen: the window takes them.
  if (!shown && IsChild(Handle(), GetFocus())) SetFocus(GetAncestor(Handle(), GA_ROOT));
  ShowWindow(Handle(), shown ? SW_SHOWNA : SW_HIDE);
}

// Reads the panel's own style bit, because IsWindowVisible would also answer no while the main
// window is hidden.
bool Panel::Visible() const { return (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0; }

void Panel::Move(int left, int top) {
  place_.left = left;
  place_.top = top;
  SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace brv::win32
