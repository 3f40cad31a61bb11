#include "win32/owner_drawn_list.h"

#include <windowsx.h>

#include <algorithm>

#include "win32/gdi_canvas.h"
#include "win32/resources.h"
#include "win32/skin_fonts.h"
#include "win32/surface.h"

namespace brv::win32 {

// The dropped-down entries: a bordered window laid over the main window's
// panels, never activated, holding the mouse while it is shown.
class OwnerDrawnList::Popup {
 public:
  explicit Popup(OwnerDrawnList& list) : list_(list) {
    static const bool registered = [] {
      WNDCLASSEXW description{};
      description.cbSize = sizeof(description);
      description.lpfnWndProc = ObjectProcedure<Popup, &Popup::window_, &Popup::Handle>;
      description.hInstance = ProgramInstance();
      description.lpszClassName = L"BrindlevaleDropDown";
      return RegisterClassExW(&description) != 0;
    }();
    (void)registered;
    // A child of the main window, above its panels: the window's lists drop
    // down inside the window.
    HWND main = GetAncestor(list.Host().Handle(), GA_ROOT);
    window_ = CreateWindowExW(0, L"BrindlevaleDropDown", L"", WS_CHILD | WS_BORDER | WS_CLIPSIBLINGS, 0, 0, 0, 0, main,
                              nullptr, ProgramInstance(), this);
  }
  ~Popup() { DestroyWindow(window_); }

  bool Shown() const { return IsWindowVisible(window_) != FALSE; }

  void Open(POINT topLeft, int width, int height) {
    hot_ = list_.selected_;
    // The two extra pixels make up for the border lines above and below: three entries of 16 need
    // 48, so the window is 50 high.
    SetWindowPos(window_, HWND_TOP, topLeft.x, topLeft.y, width, height + 2, SWP_NOACTIVATE);
    ShowWindow(window_, SW_SHOWNA);
    UpdateWindow(window_);
    dropped_ = this;
    SetCapture(window_);
    // The keys go to the list while it is dropped down, then back.
    focusBefore_ = SetFocus(window_);
  }

  void Close() {
    if (dropped_ == this) dropped_ = nullptr;
    // Hiding comes before the mouse and focus are given up, because both steps send messages that
    // call Close again; those calls find the popup hidden and return here.
    if (!Shown()) return;
    ShowWindow(window_, SW_HIDE);
    if (GetCapture() == window_) ReleaseCapture();
    // Focus is handed back if the popup still has it; when it has already gone elsewhere, it stays
    // there. The earlier window may have been destroyed meanwhile, hence the IsWindow test.
    if (GetFocus() == window_) SetFocus(IsWindow(focusBefore_) ? focusBefore_ : GetAncestor(window_, GA_ROOT));
  }

  static Popup* dropped_;

 private:
  int EntryAt(POINT point) const {
    RECT client;
    GetClientRect(window_, &client);
    // The capture also brings in points outside the window. Without this test y = -5 would divide
    // to 0 and count as the first entry.
    if (!PtInRect(&client, point)) return -1;
    const int index = point.y / list_.entryHeight_;
    return index < list_.Count() ? index : -1;
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
      case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
      // Claims the background as erased; Paint covers the whole client area in one copy, which
      // avoids flicker.
      case WM_ERASEBKGND: return 1;
      case WM_PAINT: Paint(); return 0;
      case WM_MOUSEMOVE:
        // Off the entries the last highlight stays.
        if (const int index = EntryAt(at); index >= 0 && index != hot_) {
          hot_ = index;
          InvalidateRect(window_, nullptr, FALSE);
        }
        return 0;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        // A press on an entry does nothing yet; the choice is made on release.
        if (EntryAt(at) < 0) Close();
        return 0;
      case WM_LBUTTONUP:
        if (const int index = EntryAt(at); index >= 0) {
          // Closing first lets onChange_ run with the mouse and focus already given back.
          Close();
          list_.Choose(index);
        }
        return 0;
      case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != window_) Close();
        return 0;
      case WM_SETCURSOR: SetCursor(list_.Cursor()); return TRUE;
      case WM_KEYDOWN: Key(wParam); return 0;
      case WM_KILLFOCUS:
        if (Shown()) Close();
        return 0;
      default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
  }

  // The keys move the highlight as a system's list does, so that Enter
  // chooses the entry highlighted: the arrows one entry (stopping at either
  // end; with none highlighted, at the first), Home and Page Up to the first,
  // End and Page Down to the last (every entry is shown: the list is one
  // page). Enter chooses, Escape closes the list; other keys do nothing.
  void Key(WPARAM key) {
    const int last = list_.Count() - 1;
    if (key == VK_ESCAPE) {
      Close();
      return;
    }
    if (last < 0) return;
    if (key == VK_RETURN) {
      if (hot_ < 0) return;
      const int chosen = hot_;
      Close();
      list_.Choose(chosen);
      return;
    }
    int highlight = hot_;
    switch (key) {
      case VK_UP: highlight = std::max(hot_ - 1, 0); break;
      case VK_DOWN: highlight = hot_ < 0 ? 0 : std::min(hot_ + 1, last); break;
      case VK_HOME:
      case VK_PRIOR: highlight = 0; break;
      case VK_END:
      case VK_NEXT: highlight = last; break;
      default: return;
    }
    if (highlight == hot_) return;
    hot_ = highlight;
    InvalidateRect(window_, nullptr, FALSE);
  }

  void Paint() {
    PAINTSTRUCT paint;
    HDC screen = BeginPaint(window_, &paint);
    RECT client;
    GetClientRect(window_, &client);
    HDC buffer = CreateCompatibleDC(screen);
    // Made from the screen's context, since a new memory context holds a monochrome bitmap and
    // would yield another.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(buffer, bitmap);
    FillBox(buffer, client, RGB(255, 255, 255));
    list_.DrawEntries(buffer, client.right, hot_);
    BitBlt(screen, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
    // A bitmap can't be deleted while it is selected into a context.
    SelectObject(buffer, old);
    DeleteObject(bitmap);
    DeleteDC(buffer);
    EndPaint(window_, &paint);
  }

  OwnerDrawnList& list_;
  HWND window_ = nullptr;
  HWND focusBefore_ = nullptr;
  int hot_ = -1;
};

OwnerDrawnList::Popup* OwnerDrawnList::Popup::dropped_ = nullptr;

OwnerDrawnList::OwnerDrawnList(Surface& host, const window::ListDesign& design, HCURSOR cursor)
    : Windowless(host, design, cursor),
      entryHeight_(design.entryHeight),
      entries_(design.entries),
      font_(FontOf(design.font)),
      drawEntry_(design.drawEntry),
      onChange_(design.onChange) {}

OwnerDrawnList::~OwnerDrawnList() { delete popup_; }

void OwnerDrawnList::Clear() {
  entries_.clear();
  selected_ = -1;
  Invalidate();
}

std::string OwnerDrawnList::EntryText(int index) const {
  return index >= 0 && index < Count() ? entries_[static_cast<std::size_t>(index)] : std::string();
}

void OwnerDrawnList::Select(int index) {
  // An index out of range means no selection, kept as -1. onChange_ is not told here, so selecting
  // from code raises no change.
  selected_ = index >= 0 && index < Count() ? index : -1;
  Invalidate();
}

bool OwnerDrawnList::DroppedDown() const { return popup_ && popup_->Shown(); }

void OwnerDrawnList::DropDown(window::Point topLeft) {
  if (DroppedDown()) return;
  CloseDroppedList();
  if (!popup_) popup_ = new Popup(*this);
  // The height is fixed at opening from the entry count at that moment.
  popup_->Open({topLeft.x, topLeft.y}, Box().width, entryHeight_ * Count());
}

void OwnerDrawnList::CloseDroppedList() {
  if (Popup::dropped_) Popup::dropped_->Close();
}

void OwnerDrawnList::Choose(int index) {
  Select(index);
  // Runs even when the entry chosen was already selected.
  if (onChange_) onChange_(index);
}

void OwnerDrawnList::DrawEntries(HDC dc, int width, int hot) const {
  GdiCanvas canvas(dc, font_);
  for (int index = 0; index < Count(); ++index) {
    window::EntryState state;
    state.selected = index == hot;
    state.focused = index == hot;
    const window::Rect box{0, index * entryHeight_, width, entryHeight_};
    // Clipping only ever narrows, so each entry's clip must be undone before the next. With a
    // height of 16, entry 2 draws between 32 and 48.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, box.left, box.top, box.Right(), box.Bottom());
    drawEntry_(canvas, box, entries_[static_cast<std::size_t>(index)], state);
    RestoreDC(dc, saved);
  }
}

void OwnerDrawnList::Paint(HDC dc) const {
  GdiCanvas canvas(dc, font_);
  window::EntryState state;
  state.editPart = true;
  // With nothing selected, EntryText gives an empty string and drawEntry_ is still called.
  drawEntry_(canvas, Box(), EntryText(selected_), state);
}

}  // namespace brv::win32
