#include "win32/edit.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "platform/windows/wide_text.h"
#include "win32/resources.h"
#include "win32/skin_fonts.h"

namespace brv::win32 {
namespace {

// Measures with the font selected into the screen's context, then puts the old font back before
// the context is released.
int LineHeightOf(HFONT font) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return metrics.tmHeight;
}

}  // namespace

Edit::Edit(Surface& host, const window::EditDesign& design, HCURSOR cursor)
    : Windowless(host, design, cursor),
      maxLength_(design.maxLength),
      textColour_(ToColorRef(design.textColour)),
      background_(ToColorRef(design.background)),
      backgroundBrush_(CreateSolidBrush(background_)),
      cursor_(cursor),
      onChange_(design.onChange),
      onClick_(design.onClick) {
  const std::wstring mask = platform::windows::Wide(design.mask);
  edit_ = CreateWindowExW(0, L"EDIT", L"",
                          WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | (mask.empty() ? 0 : ES_PASSWORD) |
                              (design.shown ? WS_VISIBLE : 0),
                          0, 0, 0, 0, host.Handle(), nullptr, ProgramInstance(), nullptr);
  HFONT font = FontOf(design.font);
  lineHeight_ = LineHeightOf(font);
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (maxLength_ > 0) SendMessageW(edit_, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  // Only the first UTF-16 unit of the mask is used; an empty mask leaves a plain, readable field.
  if (!mask.empty()) SendMessageW(edit_, EM_SETPASSWORDCHAR, mask[0], 0);
  SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
  ChildControl::Attach(edit_, *this);
  // Passes this as the reference data from which the static Subclass finds its object. The id 1
  // must match the one in the destructor.
  SetWindowSubclass(edit_, Subclass, 1, reinterpret_cast<DWORD_PTR>(this));
  PlaceEditWindow();
}

Edit::~Edit() {
  // Unhooked first, so that the messages of DestroyWindow no longer reach this object; the brush
  // goes last, after the window that uses it.
  RemoveWindowSubclass(edit_, Subclass, 1);
  DestroyWindow(edit_);
  DeleteObject(backgroundBrush_);
}

// The text line, centred in the box as the skin's field shows it.
void Edit::PlaceEditWindow() {
  const window::Rect& box = Box();
  // A line of 16 in a box of 30 starts 7 below the box's top; a line taller than the box is cut to
  // it and starts at the top.
  const int height = std::min(lineHeight_, box.height);
  SetWindowPos(edit_, nullptr, box.left, box.top + (box.height - height) / 2, box.width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Edit::SetVisible(bool shown) {
  SetShown(shown);
  ShowWindow(edit_, shown ? SW_SHOWNA : SW_HIDE);
}

void Edit::Move(int left, int top) {
  MoveTo(left, top);
  PlaceEditWindow();
}

void Edit::SetText(const std::string& utf8) {
  std::wstring text = platform::windows::Wide(utf8);
  // The limit holds for the window's own text as for the user's typing.
  if (maxLength_ > 0 && text.size() > static_cast<std::size_t>(maxLength_)) text.resize(maxLength_);
  SetWindowTextW(edit_, text.c_str());
}

std::string Edit::Text() const {
  // One place more for the final zero that GetWindowTextW writes. Its result does not count that
  // zero, so the resize drops it: "abc" needs 4 places and returns 3.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(edit_, text.data(), static_cast<int>(text.size()))));
  return platform::windows::Narrow(text);
}

void Edit::Paint(HDC dc) const { FillBox(dc, ToRECT(Box()), background_); }

void Edit::Press(bool left, bool) {
  // Presses beside the text line land on the box, not on the child window, and still have to bring
  // the caret.
  if (left) SetFocus(edit_);
}

// Only a real change is one: the system also tells of a key that the length
// limit refused.
void Edit::Notified(WORD code) {
  if (code != EN_CHANGE) return;
  std::string text = Text();
  if (text == lastText_) return;
  // Stored before the handler runs, so a notification raised from within it is compared with the
  // new text.
  lastText_ = std::move(text);
  if (onChange_) onChange_();
}

HBRUSH Edit::Colours(HDC dc) {
  SetTextColor(dc, textColour_);
  SetBkColor(dc, background_);
  return backgroundBrush_;
}

LRESULT CALLBACK Edit::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR self) {
  auto* edit = reinterpret_cast<Edit*>(self);
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(edit->cursor_);
      return TRUE;
    case WM_CONTEXTMENU: return 0;
    case WM_KEYDOWN:
      if (wParam == VK_TAB) {
        const bool back = GetKeyState(VK_SHIFT) < 0;
        // As in a dialog: the field reached by Tab has its whole text marked.
        if (HWND next = GetNextDlgTabItem(GetParent(window), window, back)) {
          SetFocus(next);
          SendMessageW(next, EM_SETSEL, 0, -1);
        }
        return 0;
      }
      if (wParam == VK_RETURN) return 0;
      break;
    case WM_CHAR:
      // Enter and Tab put nothing into the field (and make no beep).
      if (wParam == L'\r' || wParam == L'\n' || wParam == L'\t') return 0;
      break;
    case WM_LBUTTONUP: {
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      RECT client;
      GetClientRect(window, &client);
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (edit->onClick_ && PtInRect(&client, at)) edit->onClick_();
      return result;
    }
    default: break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace brv::win32
