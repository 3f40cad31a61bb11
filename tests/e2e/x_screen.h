#pragma once
// Reads the pixels of an X display's screen (a test's own Xvfb) through libxcb.
#include <QImage>
#include <QRect>
#include <optional>
#include <string>

namespace brv::test {

// The screen's pixels in area on display (":N"), as an RGB32 picture; nothing
// when the display cannot be reached or the area not read. Assumes a 24- or
// 32-bit TrueColor screen, as Xvfb makes with "-screen 0 WxHx24".
std::optional<QImage> ScreenImage(const std::string& display, const QRect& area);

}  // namespace brv::test
