#pragma once
// A flat box with a left-aligned caption, vertically centred: the face laid
// over a drop-down list, showing the current choice (window::PlainPanel).
#include <string>

#include "win32/click_area.h"

namespace brv::win32 {

class PlainPanel : public Clickable<window::PlainPanel> {
 public:
  PlainPanel(Surface& host, const window::PlainPanelDesign& design, HCURSOR cursor);

  void SetCaption(const std::string& utf8) override;
  std::string Caption() const override { return caption_; }
  void Paint(HDC dc) const override;

 private:
  std::string caption_;
  std::wstring shown_;
  COLORREF background_;
  COLORREF textColour_;
  HFONT font_;
};

}  // namespace brv::win32
