/*
 * Draws a text twice, once in silver and once in its own colour. The UTF-8 form serves for
 * comparing and reading back, the UTF-16 form for measuring and drawing.
 */
#include "win32/shadow_label.h"

#include "platform/windows/wide_text.h"
#include "win32/skin_fonts.h"

namespace brv::win32 {

ShadowLabel::ShadowLabel(Surface& host, const window::LabelDesign& design, HCURSOR cursor)
    : Windowless(host, design, cursor),
      text_(design.text),
      shown_(platform::windows::Wide(design.text)),
      colour_(ToColorRef(design.colour)),
      font_(FontOf(design.font)),
      format_(DT_TOP | (design.alignment == window::TextAlignment::Centre ? DT_CENTER : DT_LEFT) |
              (design.wordWrap ? DT_WORDBREAK : DT_SINGLELINE)),
      wordWrap_(design.wordWrap) {}

void ShadowLabel::SetText(const std::string& utf8) {
  if (utf8 == text_) return;
  text_ = utf8;
  shown_ = platform::windows::Wide(utf8);
  // The surface clips painting to the box, so without the added pixel the shadow's last column
  // would be cut: a text 40 pixels wide gets a box of 41.
  if (!wordWrap_) Resize(TextWidth(shown_, font_) + 1, Box().height);
  Invalidate();
}

void ShadowLabel::Paint(HDC dc) const {
  RECT box = ToRECT(Box());
  RECT shadow = box;
  OffsetRect(&shadow, 1, 1);
  // The shadow goes first so that the text covers it where the two overlap.
  DrawTextIn(dc, shadow, shown_, font_, kShadowColour, format_);
  DrawTextIn(dc, box, shown_, font_, colour_, format_);
}

}  // namespace brv::win32
