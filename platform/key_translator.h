// The key translator: turns a Qt key event into what the game's key handling reads on a PC
// keyboard (virtual key, scan code, extended flag, NumLock state, unshifted character). On X
// the NumLock state and the layout's characters come from the X keyboard extension; elsewhere
// (the offscreen platform) they are taken from Qt's key and modifiers.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/virtual_keys.h"

class QKeyEvent;

namespace nb {

// What the window system's keyboard tells about one key.
struct LayoutKeyInfo {
  std::optional<bool> NumLock;  // NumLock toggled on; unknown when empty
  uint32_t Unshifted = 0;       // the key's character on level 1 of the current layout group
  uint32_t Level2 = 0;          // on level 2 (Shift, or NumLock on the keypad)
};

class KeyboardLayout {
 public:
  virtual ~KeyboardLayout() = default;
  // NativeKeycode is the window system's key code (on X: the evdev code + 8); 0 when unknown.
  virtual LayoutKeyInfo Query(uint32_t nativeKeycode) = 0;
};

// The keyboard of the X display the program runs on; none on other platforms.
KeyboardLayout* SystemKeyboardLayout();

// Layout: none takes everything from the event itself.
TranslatedKey TranslateKey(const QKeyEvent& e, KeyboardLayout* layout);
inline TranslatedKey TranslateKey(const QKeyEvent& e) {
  return TranslateKey(e, SystemKeyboardLayout());
}

}  // namespace nb
