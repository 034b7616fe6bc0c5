// The key codes the game's key handling works with: the virtual keys of a PC keyboard, the
// extended-key flag, the NumLock state and the unshifted character of the key, as the key
// translator reports them for a key event. Plain C++, so the key handling needs no display.
#pragma once

#include <cstdint>

namespace nb {

namespace vk {
inline constexpr int32_t kBack = 0x08;
inline constexpr int32_t kTab = 0x09;
inline constexpr int32_t kClear = 0x0C;  // keypad 5 without NumLock
inline constexpr int32_t kReturn = 0x0D;
inline constexpr int32_t kShift = 0x10;
inline constexpr int32_t kControl = 0x11;
inline constexpr int32_t kMenu = 0x12;  // Alt
inline constexpr int32_t kPause = 0x13;
inline constexpr int32_t kCapital = 0x14;
inline constexpr int32_t kEscape = 0x1B;
inline constexpr int32_t kSpace = 0x20;
inline constexpr int32_t kPrior = 0x21;  // Page Up
inline constexpr int32_t kNext = 0x22;   // Page Down
inline constexpr int32_t kEnd = 0x23;
inline constexpr int32_t kHome = 0x24;
inline constexpr int32_t kLeft = 0x25;
inline constexpr int32_t kUp = 0x26;
inline constexpr int32_t kRight = 0x27;
inline constexpr int32_t kDown = 0x28;
inline constexpr int32_t kSnapshot = 0x2C;
inline constexpr int32_t kInsert = 0x2D;
inline constexpr int32_t kDelete = 0x2E;
inline constexpr int32_t k0 = 0x30;  // '0'..'9' are 0x30..0x39, 'A'..'Z' 0x41..0x5A
inline constexpr int32_t kA = 0x41;
inline constexpr int32_t kLWin = 0x5B;
inline constexpr int32_t kApps = 0x5D;
inline constexpr int32_t kNumpad0 = 0x60;  // keypad digits 0..9 are 0x60..0x69
inline constexpr int32_t kMultiply = 0x6A;
inline constexpr int32_t kAdd = 0x6B;
inline constexpr int32_t kSubtract = 0x6D;
inline constexpr int32_t kDecimal = 0x6E;
inline constexpr int32_t kDivide = 0x6F;
inline constexpr int32_t kF1 = 0x70;  // F1..F24 are 0x70..0x87
inline constexpr int32_t kNumLock = 0x90;
inline constexpr int32_t kScroll = 0x91;
inline constexpr int32_t kOemPlus = 0xBB;
inline constexpr int32_t kOemComma = 0xBC;
inline constexpr int32_t kOemMinus = 0xBD;
inline constexpr int32_t kOemPeriod = 0xBE;
}  // namespace vk

// One key going down or up, in the terms of a PC keyboard.
struct TranslatedKey {
  int32_t Vk = 0;              // virtual key; 0 when the key has none
  int32_t Scan = 0;            // PC scan code (set 1), 0 when unknown
  bool Extended = false;       // a key of the extended block: the separate cursor and edit keys,
                               // right Ctrl and Alt, keypad Enter and divide
  bool NumLock = true;         // NumLock is toggled on
  uint32_t UnshiftedChar = 0;  // the layout's character of the key without modifiers (UTF-32)
  friend bool operator==(const TranslatedKey&, const TranslatedKey&) = default;
};

// The scan code of a virtual key and the virtual key a scan code gives with NumLock off, for
// the keypad and the cursor block; 0 for keys outside the table.
int32_t ScanCodeOfVk(int32_t vk);
int32_t VkOfScanCode(int32_t scan);
// The character of a virtual key that means the same on every layout (the keypad digits and
// operators, Space); 0 for the others.
uint32_t FixedCharOfVk(int32_t vk);

}  // namespace nb
