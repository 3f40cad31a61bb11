#pragma once
// The skin's colours, as the control table and the list drawing use them.
#include "window/geometry.h"

namespace brv::window {

inline constexpr Colour kCaptionColour{75, 75, 75};   // edits, labels, plain panels, lists
inline constexpr Colour kInfoTextColour{61, 60, 56};  // labels of the information and options panels
inline constexpr Colour kWarningColour{191, 0, 0};    // the 64-bit recommendation
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kSelectedEntryColour{84, 147, 188};  // a list's chosen entry, an edit's marked text
inline constexpr Colour kProgressColour{53, 137, 187};
inline constexpr Colour kProgressTrackColour{218, 223, 239};
inline constexpr Colour kProgressFrameColour{218, 223, 239};

}  // namespace brv::window
