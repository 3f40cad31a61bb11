#pragma once
// How an entry of the two owner-drawn lists is drawn (cbServerGroupDrawItem
// and cbMemoryDrawItem draw alike).
#include <string>

#include "window/controls.h"

namespace brv::window {

// Selected: box filled with RGB 84, 147, 188 and the text in white at 7, 2
// from the top left; otherwise white with the text in RGB 75, 75, 75 there.
// The closed part is filled white again with the grey text at 6, 2. A focused
// entry gets the focus rectangle over it.
void DrawListEntry(EntryCanvas& canvas, const Rect& box, const std::string& text, EntryState state);

}  // namespace brv::window
