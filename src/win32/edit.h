#pragma once
// A one-line edit of the skin (window::Edit): a native EDIT control without a
// frame on a box of its background colour, its text line centred in the box.
// A length limit in characters, an optional mask character, no context menu;
// Enter does nothing, Tab and Shift+Tab go to the next and the previous edit
// of the panel. A left click inside it is reported as well as every change.
#include <functional>
#include <string>

#include "win32/element.h"
#include "win32/surface.h"

namespace brv::win32 {

class Edit : public Windowless<window::Edit>, public ChildControl {
 public:
  Edit(Surface& host, const window::EditDesign& design, HCURSOR cursor);
  ~Edit() override;

  void SetVisible(bool shown) override;
  void Move(int left, int top) override;
  void SetText(const std::string& utf8) override;
  std::string Text() const override;
  // The main window gives the focus back to it when it is active again.
  void Focus() override { SetFocus(edit_); }
  HWND Handle() const { return edit_; }

  void Paint(HDC dc) const override;
  // A press on the field's margin puts the caret into the field.
  void Press(bool left, bool doubleClick) override;
  void Notified(WORD code) override;
  HBRUSH Colours(HDC dc) override;

 private:
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self);
  void PlaceEditWindow();

  HWND edit_ = nullptr;
  int maxLength_;
  COLORREF textColour_;
  COLORREF background_;
  HBRUSH backgroundBrush_;
  HCURSOR cursor_;
  int lineHeight_ = 0;
  std::string lastText_;  // the text at the last change told
  std::function<void()> onChange_;
  std::function<void()> onClick_;
};

}  // namespace brv::win32
