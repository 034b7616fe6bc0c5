// The keypad digits as the keyboard layer reports them: the key handling maps a navigation key
// that arrives with a keypad digit's scan code back to the digit.
#pragma once

#include <array>
#include <cstdint>

namespace nb {

// Scan codes of the keyboard layer, for the keypad digit table.
class KeyboardLayer {
 public:
  virtual ~KeyboardLayer() = default;
  virtual int32_t ScanCodeOfVk(int32_t vk) = 0;
  virtual int32_t VkOfScanCode(int32_t scan) = 0;
};

struct NumPadKey {
  int32_t Scan = 0;
  int32_t Vk = 0;
  int32_t VkFromScan = 0;
};

// Keypad digits 1 to 9.
using NumPadKeyTable = std::array<NumPadKey, 9>;

// Read once at program start.
NumPadKeyTable ReadNumPadKeyTable(KeyboardLayer& keyboard);

}  // namespace nb
