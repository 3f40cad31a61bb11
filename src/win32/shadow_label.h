#pragma once
// A text label with a transparent background that casts a one-pixel silver
// shadow (RGB 192, 192, 192) one pixel right and below, as every text label
// of the skin does (window::ShadowLabel).
#include <string>

#include "win32/element.h"

namespace brv::win32 {

class ShadowLabel : public Windowless<window::ShadowLabel> {
 public:
  ShadowLabel(Surface& host, const window::LabelDesign& design, HCURSOR cursor);

  // A label without word wrap grows or shrinks to its text's width (one more
  // pixel for the shadow); a word-wrapped one keeps its box.
  void SetText(const std::string& utf8) override;
  std::string Text() const override { return text_; }
  void Paint(HDC dc) const override;

  static constexpr COLORREF kShadowColour = RGB(192, 192, 192);

 private:
  std::string text_;
  std::wstring shown_;
  COLORREF colour_;
  HFONT font_;
  UINT format_;
  bool wordWrap_;
};

}  // namespace brv::win32
