/*
 * Fetches a rectangle of the root window's pixels over a connection opened and closed within the
 * one call, so no state passes from one picture to the next. A failing step ends in an empty
 * result, not an exception.
 */
#include "tests/e2e/x_screen.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace brv::test {

std::optional<QImage> ScreenImage(const std::string& display, const QRect& area) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
  // xcb_connect gives back a connection object even when it fails, and that object must be
  // released too, so the owner comes before the error check.
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owner(connection, xcb_disconnect);
  if (xcb_connection_has_error(connection)) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return std::nullopt;
  xcb_get_image_cookie_t cookie =
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(area.x()),
                    static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                    static_cast<uint16_t>(area.height()), ~0u);
  xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, nullptr);
  if (!reply) return std::nullopt;
  // The QImage made below borrows these bytes; its copy() has to run before this owner frees them.
  const std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> replyOwner(reply, std::free);
  const int rowBytes = area.width() * 4;  // 32 bits a pixel, rows padded to 32 bits
  if (xcb_get_image_data_length(reply) < rowBytes * area.height()) return std::nullopt;
  // Little-endian BGRX, which is what RGB32 holds in memory.
  return QImage(xcb_get_image_data(reply), area.width(), area.height(), rowBytes, QImage::Format_RGB32).copy();
}

}  // namespace brv::test
