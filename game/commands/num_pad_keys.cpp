#include "game/commands/num_pad_keys.h"

#include <cstddef>

namespace nb {

// Virtual-key code of the keypad digit 1; the others follow.
constexpr int32_t kVkNumPad1 = 0x61;

NumPadKeyTable ReadNumPadKeyTable(KeyboardLayer& keyboard) {
  NumPadKeyTable table{};
  for (int n = 1; n <= 9; ++n) {
    NumPadKey& key = table[static_cast<std::size_t>(n - 1)];
    key.Vk = kVkNumPad1 + n - 1;
    key.Scan = keyboard.ScanCodeOfVk(key.Vk);
    key.VkFromScan = keyboard.VkOfScanCode(key.Scan);
  }
  return table;
}

}  // namespace nb
