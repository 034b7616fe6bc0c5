// The PC keyboard's fixed tables that the key translator and the game's key handling share:
// the keypad keys with their scan codes and virtual keys, and the extended block by evdev code.
// Plain C++, so the key handling needs no display.
#pragma once

#include <cstdint>
#include <span>

namespace nb {

// The keypad keys that carry a digit with NumLock on and a cursor key without it. Their PC scan
// codes equal their evdev codes.
struct KeypadDigitKey {
  int32_t Scan;
  int32_t DigitVk;
  int32_t NavVk;
};
std::span<const KeypadDigitKey> KeypadDigitKeys();

// The keypad's other keys, by evdev code.
struct KeypadOtherKey {
  int32_t Evdev;
  int32_t Scan;
  int32_t Vk;
  bool Extended;
  uint32_t Char;
};
std::span<const KeypadOtherKey> KeypadOtherKeys();

// The PC scan code of a key of the extended block outside the keypad; 0 for other keys.
int32_t ExtendedScanOfEvdev(int32_t evdev);

}  // namespace nb
