/*
 * Paints one list entry in layers, each later step drawn over the earlier ones.
 */
#include "window/list_entry.h"

#include "window/skin_colours.h"

namespace brv::window {
namespace {

// Shrinks by the offset, keeping the right and bottom edges: width 100 with dx 7 gives 93.
Rect TextBox(const Rect& box, int dx, int dy) { return {box.left + dx, box.top + dy, box.width - dx, box.height - dy}; }

}  // namespace

void DrawListEntry(EntryCanvas& canvas, const Rect& box, const std::string& text, EntryState state) {
  canvas.Fill(box, state.selected ? kSelectedEntryColour : kWhite);
  canvas.DrawText(TextBox(box, 7, 2), text, state.selected ? kWhite : kCaptionColour);
  // Overpaints the selected look as well.
  if (state.editPart) {
    canvas.Fill(box, kWhite);
    canvas.DrawText(TextBox(box, 6, 2), text, kCaptionColour);
  }
  if (state.focused) canvas.DrawFocusRect(box);
}

}  // namespace brv::window
