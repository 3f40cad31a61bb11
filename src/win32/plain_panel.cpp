#include "win32/plain_panel.h"

#include "platform/windows/wide_text.h"
#include "win32/skin_fonts.h"

namespace brv::win32 {

PlainPanel::PlainPanel(Surface& host, const window::PlainPanelSpec& spec, HCURSOR cursor)
    : Clickable(host, spec, cursor, spec.onClick),
      caption_(spec.caption),
      shown_(platform::windows::Wide(spec.caption)),
      background_(ToColorRef(spec.background)),
      textColour_(ToColorRef(spec.textColour)),
      font_(FontOf(spec.font)) {}

void PlainPanel::SetCaption(const std::string& utf8) {
  if (utf8 == caption_) return;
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
