#pragma once
// Fonts of the skin (its colours are the window's: window/skin_colours.h).
// Arial is drawn with its metric twin Liberation Sans; sizes are in pixels, as
// the window is never scaled.
#include <QFont>

namespace brv::launcher {

// Liberation Sans at pixelSize.
QFont SkinFont(int pixelSize, bool bold);

// The edits' font: Arial, 19 pixels.
inline QFont EditFont() { return SkinFont(19, false); }
// Captions of labels, plain panels and the lists: bold Arial, 15 pixels.
inline QFont CaptionFont() { return SkinFont(15, true); }
// The line of the whole update's progress: Arial, 11 pixels.
inline QFont SmallFont() { return SkinFont(11, false); }

// Makes the Liberation Sans files of the system known to Qt under their family
// name, so the skin never falls back to another face. Returns false when none
// was found.
bool RegisterSkinFonts();

}  // namespace brv::launcher
