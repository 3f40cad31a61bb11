#pragma once
// Where the window's controls lie in the window, read from the window's own
// control table: the window's logic is made over the fake toolkit (no
// display), and each control's place is added to its panel's. The end-to-end
// walks click the controls there and look at them there.
#include <QRect>
#include <string>

namespace brv::test {

// The place in the window of the control of that name, as the window makes
// it; throws std::out_of_range for a name the window has no control of.
QRect ControlPlace(const std::string& name);

}  // namespace brv::test
