#include "game/pc_keyboard.h"

#include "platform/virtual_keys.h"

namespace nb {

// The key translator's table is the one keyboard table of the program.
int32_t PcKeyboardLayer::ScanCodeOfVk(int32_t vk) {
  return nb::ScanCodeOfVk(vk);
}

int32_t PcKeyboardLayer::VkOfScanCode(int32_t scan) {
  return nb::VkOfScanCode(scan);
}

}  // namespace nb
