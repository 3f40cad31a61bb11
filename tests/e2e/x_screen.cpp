#include "tests/e2e/x_screen.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace brv::test {

std::optional<Rgb> ScreenPixel(const std::string& display, int x, int y) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owner(connection, xcb_disconnect);
  if (xcb_connection_has_error(connection)) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return std::nullopt;
  xcb_get_image_cookie_t cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                                static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1, ~0u);
  xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, nullptr);
  if (!reply) return std::nullopt;
  const std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> replyOwner(reply, std::free);
  if (xcb_get_image_data_length(reply) < 3) return std::nullopt;
  const std::uint8_t* data = xcb_get_image_data(reply);
  return Rgb{data[2], data[1], data[0]};  // little-endian BGRX
}

}  // namespace brv::test
