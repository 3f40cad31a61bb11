#pragma once
// Fonts and colours of the skin. Arial is drawn with its metric twin
// Liberation Sans; sizes are in pixels, as the window is never scaled.
#include <QColor>
#include <QFont>

namespace brv::launcher {

inline constexpr QColor kCaptionColour{75, 75, 75};     // edits, labels, plain panels, lists
inline constexpr QColor kInfoTextColour{61, 60, 56};    // labels of the information and options panels
inline constexpr QColor kWarningColour{191, 0, 0};      // the 64-bit recommendation
inline constexpr QColor kSelectedEntryColour{84, 147, 188};
inline constexpr QColor kProgressColour{53, 137, 187};
inline constexpr QColor kProgressTrackColour{218, 223, 239};
inline constexpr QColor kProgressFrameColour{218, 223, 239};

// Liberation Sans at pixelSize.
QFont SkinFont(int pixelSize, bool bold);

// The edits' font: Arial, 19 pixels.
inline QFont EditFont() { return SkinFont(19, false); }
// Captions of labels, plain panels and the lists: bold Arial, 15 pixels.
inline QFont CaptionFont() { return SkinFont(15, true); }

// Makes the Liberation Sans files of the system known to Qt under their family
// name, so the skin never falls back to another face. Returns false when none
// was found.
bool RegisterSkinFonts();

}  // namespace brv::launcher
