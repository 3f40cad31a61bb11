#pragma once
// The place that the login panel, the game menu and the options panel share
// in the window: each is made there and put back there when it is shown. The
// skin's painter cuts their pictures for it, and the tests find the panels'
// controls from it.
#include "window/geometry.h"

namespace brv::window {

inline constexpr Point kPanelHome{247, 84};

}  // namespace brv::window
