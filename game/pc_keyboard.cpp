#include "game/pc_keyboard.h"

namespace nb {

namespace {

struct KeypadKey {
  int32_t DigitVk;       // the keypad digit (NumLock on)
  int32_t Scan;          // its scan code
  int32_t NavigationVk;  // the key the scan code gives with NumLock off
};

constexpr KeypadKey kKeypad[] = {
    {0x60, 0x52, 0x2D},  // 0: Insert
    {0x61, 0x4F, 0x23},  // 1: End
    {0x62, 0x50, 0x28},  // 2: Down
    {0x63, 0x51, 0x22},  // 3: Page Down
    {0x64, 0x4B, 0x25},  // 4: Left
    {0x65, 0x4C, 0x0C},  // 5: Clear
    {0x66, 0x4D, 0x27},  // 6: Right
    {0x67, 0x47, 0x24},  // 7: Home
    {0x68, 0x48, 0x26},  // 8: Up
    {0x69, 0x49, 0x21},  // 9: Page Up
    {0x6E, 0x53, 0x2E},  // decimal point: Delete
};

}  // namespace

int32_t PcKeyboardLayer::ScanCodeOfVk(int32_t vk) {
  for (const KeypadKey& k : kKeypad)
    if (k.DigitVk == vk || k.NavigationVk == vk) return k.Scan;
  return 0;
}

int32_t PcKeyboardLayer::VkOfScanCode(int32_t scan) {
  for (const KeypadKey& k : kKeypad)
    if (k.Scan == scan) return k.NavigationVk;
  return 0;
}

}  // namespace nb
