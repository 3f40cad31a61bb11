/*
 * Fills a box with its background colour and draws a one-line caption over it. The caption is kept
 * twice, as UTF-8 for callers and as wide text for painting.
 */
#include "win32/plain_panel.h"

#include "platform/windows/wide_text.h"
#include "win32/skin_fonts.h"

namespace brv::win32 {

PlainPanel::PlainPanel(Surface& host, const window::PlainPanelDesign& design, HCURSOR cursor)
    : Clickable(host, design, cursor, design.onClick),
      caption_(design.caption),
      shown_(platform::windows::Wide(design.caption)),
      background_(ToColorRef(design.background)),
      textColour_(ToColorRef(design.textColour)),
      font_(FontOf(design.font)) {}

void PlainPanel::SetCaption(const std::string& utf8) {
  if (utf8 == caption_) return;
  // Both forms must change together, or Caption would report something other than what is drawn.
  caption_ = utf8;
  shown_ = platform::windows::Wide(utf8);
  Invalidate();
}

void PlainPanel::Paint(HDC dc) const {
  const RECT box = ToRECT(Box());
  FillBox(dc, box, background_);
  // The caption's own leading blank keeps it off the left edge.
  DrawTextIn(dc, box, shown_, font_, textColour_, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace brv::win32
