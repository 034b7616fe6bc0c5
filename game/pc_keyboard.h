// The keyboard layer: scan codes of a PC keyboard for the keypad keys, as the keypad
// digit table needs them, from the key translator:
// a keypad digit's scan code, and the navigation key the same scan code gives without NumLock.
#pragma once

#include "game/commands/num_pad_keys.h"

namespace nb {

class PcKeyboardLayer : public KeyboardLayer {
 public:
  // 0 for a key without a scan code in the table.
  int32_t ScanCodeOfVk(int32_t vk) override;
  int32_t VkOfScanCode(int32_t scan) override;
};

}  // namespace nb
