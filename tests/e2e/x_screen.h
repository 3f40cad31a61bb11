#pragma once
// Reads pixels of an X display's screen (a test's own Xvfb) through libxcb.
#include <cstdint>
#include <optional>
#include <string>

namespace brv::test {

struct Rgb {
  int red = 0, green = 0, blue = 0;
};

// The colour of the screen's pixel at x, y on display (":N"); nothing when
// the display cannot be reached or read. Assumes a 24- or 32-bit TrueColor
// screen, as Xvfb makes with "-screen 0 WxHx24".
std::optional<Rgb> ScreenPixel(const std::string& display, int x, int y);

}  // namespace brv::test
