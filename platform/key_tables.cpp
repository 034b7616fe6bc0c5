#include "platform/key_tables.h"

#include <array>

#include "platform/virtual_keys.h"

namespace nb {

namespace {

constexpr std::array<KeypadDigitKey, 11> kKeypadDigits = {{
    {0x52, vk::kNumpad0 + 0, vk::kInsert},
    {0x4F, vk::kNumpad0 + 1, vk::kEnd},
    {0x50, vk::kNumpad0 + 2, vk::kDown},
    {0x51, vk::kNumpad0 + 3, vk::kNext},
    {0x4B, vk::kNumpad0 + 4, vk::kLeft},
    {0x4C, vk::kNumpad0 + 5, vk::kClear},
    {0x4D, vk::kNumpad0 + 6, vk::kRight},
    {0x47, vk::kNumpad0 + 7, vk::kHome},
    {0x48, vk::kNumpad0 + 8, vk::kUp},
    {0x49, vk::kNumpad0 + 9, vk::kPrior},
    {0x53, vk::kDecimal, vk::kDelete},
}};

constexpr std::array<KeypadOtherKey, 5> kKeypadOthers = {{
    {74, 0x4A, vk::kSubtract, false, '-'},
    {78, 0x4E, vk::kAdd, false, '+'},
    {55, 0x37, vk::kMultiply, false, '*'},
    {98, 0x35, vk::kDivide, true, '/'},
    {96, 0x1C, vk::kReturn, true, '\r'},
}};

// Keys of the extended block outside the keypad: evdev code and PC scan code.
struct ExtendedKey {
  int32_t Evdev;
  int32_t Scan;
};
constexpr std::array<ExtendedKey, 17> kExtendedKeys = {{
    {97, 0x1D},   // right Ctrl
    {100, 0x38},  // right Alt
    {102, 0x47},  // Home
    {103, 0x48},  // Up
    {104, 0x49},  // Page Up
    {105, 0x4B},  // Left
    {106, 0x4D},  // Right
    {107, 0x4F},  // End
    {108, 0x50},  // Down
    {109, 0x51},  // Page Down
    {110, 0x52},  // Insert
    {111, 0x53},  // Delete
    {99, 0x37},   // Print
    {69, 0x45},   // NumLock
    {125, 0x5B},  // left Windows key
    {126, 0x5C},  // right Windows key
    {127, 0x5D},  // menu key
}};

}  // namespace

std::span<const KeypadDigitKey> KeypadDigitKeys() {
  return kKeypadDigits;
}

std::span<const KeypadOtherKey> KeypadOtherKeys() {
  return kKeypadOthers;
}

int32_t ExtendedScanOfEvdev(int32_t evdev) {
  for (const ExtendedKey& k : kExtendedKeys)
    if (k.Evdev == evdev) return k.Scan;
  return 0;
}

int32_t ScanCodeOfVk(int32_t v) {
  for (const KeypadDigitKey& k : kKeypadDigits)
    if (k.DigitVk == v || k.NavVk == v) return k.Scan;
  for (const KeypadOtherKey& k : kKeypadOthers)
    if (k.Vk == v) return k.Scan;
  return 0;
}

int32_t VkOfScanCode(int32_t scan) {
  for (const KeypadDigitKey& k : kKeypadDigits)
    if (k.Scan == scan) return k.NavVk;
  for (const KeypadOtherKey& k : kKeypadOthers)
    if (k.Scan == scan) return k.Vk;
  return 0;
}

uint32_t FixedCharOfVk(int32_t v) {
  if (v >= vk::kNumpad0 && v <= vk::kNumpad0 + 9)
    return static_cast<uint32_t>('0' + v - vk::kNumpad0);
  switch (v) {
    case vk::kMultiply:
      return '*';
    case vk::kAdd:
      return '+';
    case vk::kSubtract:
      return '-';
    case vk::kDivide:
      return '/';
    case vk::kSpace:
      return ' ';
    default:
      return 0;
  }
}

}  // namespace nb
