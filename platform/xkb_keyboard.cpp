// The X keyboard: NumLock and the layout's characters through the X keyboard extension, on the
// connection Qt's X platform already holds. Off X (offscreen, Wayland) there is none.
#include <QGuiApplication>

#include <memory>

#include "platform/key_translator.h"

#if NUMBRA_HAVE_XKB_X11
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#endif

namespace nb {

namespace {

#if NUMBRA_HAVE_XKB_X11
class XkbKeyboardLayout : public KeyboardLayout {
 public:
  ~XkbKeyboardLayout() override {
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
  }

  bool Open() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return false;
    connection_ = x11->connection();
    if (!xkb_x11_setup_xkb_extension(
            connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
      return false;
    device_ = xkb_x11_get_core_keyboard_device_id(connection_);
    if (device_ < 0) return false;
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_) return false;
    keymap_ =
        xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    return keymap_ != nullptr;
  }

  LayoutKeyInfo Query(uint32_t keycode) override {
    LayoutKeyInfo info;
    // The state is read anew for each key: NumLock may have been toggled in another window.
    xkb_state* state = xkb_x11_state_new_from_device(keymap_, connection_, device_);
    if (!state) return info;
    int on = xkb_state_led_name_is_active(state, XKB_LED_NAME_NUM);
    if (on < 0) on = xkb_state_mod_name_is_active(state, XKB_MOD_NAME_NUM, XKB_STATE_MODS_LOCKED);
    if (on >= 0) info.NumLock = on > 0;
    if (keycode != 0) {
      const xkb_layout_index_t group = xkb_state_key_get_layout(state, keycode);
      if (group != XKB_LAYOUT_INVALID) {
        info.Unshifted = CharAt(keycode, group, 0);
        info.Level2 = CharAt(keycode, group, 1);
      }
    }
    xkb_state_unref(state);
    return info;
  }

 private:
  uint32_t CharAt(uint32_t keycode, xkb_layout_index_t group, xkb_level_index_t level) const {
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap_, keycode, group, level, &syms);
    return n >= 1 ? xkb_keysym_to_utf32(syms[0]) : 0;
  }

  xcb_connection_t* connection_ = nullptr;
  int32_t device_ = -1;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
};
#endif

}  // namespace

KeyboardLayout* SystemKeyboardLayout() {
#if NUMBRA_HAVE_XKB_X11
  // Opened once, on the first key; the program has one display for its whole run.
  static std::unique_ptr<XkbKeyboardLayout> layout = [] {
    auto l = std::make_unique<XkbKeyboardLayout>();
    if (!l->Open()) l.reset();
    return l;
  }();
  return layout.get();
#else
  return nullptr;
#endif
}

}  // namespace nb
