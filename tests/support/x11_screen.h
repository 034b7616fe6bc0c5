// What an X server shows, read back pixel by pixel: the tests that drive the program on the
// screen wait for what it shows instead of sleeping.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace nb::test {

class XScreenReader {
 public:
  explicit XScreenReader(const std::string& display) {
    int screenNumber = 0;
    connection_ = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection_)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; it.rem > 0 && i < screenNumber; ++i) xcb_screen_next(&it);
    // Depth 24 comes as 32 bits a pixel; with the low byte first, blue leads.
    const bool lowFirst = xcb_get_setup(connection_)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (it.rem > 0 && it.data->root_depth == 24 && lowFirst) root_ = it.data->root;
  }
  ~XScreenReader() { xcb_disconnect(connection_); }
  XScreenReader(const XScreenReader&) = delete;
  XScreenReader& operator=(const XScreenReader&) = delete;

  bool Connected() const { return root_ != 0; }

  // The screen's pixels in the rectangle (X, Y, W, H) as 0xRRGGBB, row by row; empty when the
  // server did not answer.
  std::vector<uint32_t> Pixels(int x, int y, int w, int h) const {
    if (!Connected() || w <= 0 || h <= 0) return {};
    const xcb_get_image_cookie_t cookie = xcb_get_image(
        connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(x),
        static_cast<int16_t>(y), static_cast<uint16_t>(w), static_cast<uint16_t>(h), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
    if (!reply) return {};
    std::vector<uint32_t> out;
    const int length = xcb_get_image_data_length(reply);
    if (length == 4 * w * h) {
      const uint8_t* data = xcb_get_image_data(reply);
      out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
      for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint32_t{data[4 * i + 2]} << 16 | uint32_t{data[4 * i + 1]} << 8 | data[4 * i];
    }
    std::free(reply);
    return out;
  }

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
};

}  // namespace nb::test
