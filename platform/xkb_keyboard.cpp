// The X keyboard: NumLock and the layout's characters through the X keyboard extension, on the
// connection Qt's X platform already holds. Off X (offscreen, Wayland) there is none.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <memory>

#include "platform/key_translator.h"

#if NUMBRA_HAVE_XKB_X11
#include <xcb/xcb.h>
// The header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#endif

namespace nb {

namespace {

#if NUMBRA_HAVE_XKB_X11
// The layout can change while the program runs (a new keyboard, another layout chosen): the
// keymap is read again after the server reports such a change. A switch between the groups of
// one keymap needs nothing, since the state is read for every key.
class XkbKeyboardLayout : public KeyboardLayout, public QAbstractNativeEventFilter {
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
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEventBase_, nullptr))
      return false;
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_ || !ReadKeymap()) return false;
    // Qt's X platform asks for these reports as well; asking here keeps them coming whatever
    // Qt does. Selecting adds to what Qt selected and takes nothing away.
    constexpr uint16_t kChanges =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    xcb_xkb_select_events(connection_, XCB_XKB_ID_USE_CORE_KBD, kChanges, 0, kChanges, 0xFFFF,
                          0xFFFF, nullptr);
    xcb_flush(connection_);
    qGuiApp->installNativeEventFilter(this);
    return true;
  }

  LayoutKeyInfo Query(uint32_t keycode) override {
    LayoutKeyInfo info;
    if (stale_) ReadKeymap();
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
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != xkbEventBase_) return false;
    // The XKB reports share one event code; the second byte says which report it is.
    const uint8_t xkbType = reinterpret_cast<const uint8_t*>(event)[1];
    if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) stale_ = true;
    return false;  // Qt follows the change as well
  }

  // The keymap of the core keyboard as the server has it now. On failure the old one stays,
  // and the next key tries again.
  bool ReadKeymap() {
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection_);
    if (device < 0) return false;
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context_, connection_, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    device_ = device;
    stale_ = false;
    return true;
  }

  uint32_t CharAt(uint32_t keycode, xkb_layout_index_t group, xkb_level_index_t level) const {
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap_, keycode, group, level, &syms);
    return n >= 1 ? xkb_keysym_to_utf32(syms[0]) : 0;
  }

  xcb_connection_t* connection_ = nullptr;
  int32_t device_ = -1;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  uint8_t xkbEventBase_ = 0;
  bool stale_ = false;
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
