/*
 * Checks that the table read through a keyboard layer holds numpad digits one to nine in order,
 * each with its key code, scan code and the key code mapped back from that scan.
 */
#include "game/commands/num_pad_keys.h"

#include <gtest/gtest.h>

namespace nb {
namespace {

// Distinct offsets, so a mixed-up field or digit shows.
struct FakeKeyboard : KeyboardLayer {
  int32_t ScanCodeOfVk(int32_t vk) override { return vk - 0x60 + 0x46; }
  int32_t VkOfScanCode(int32_t scan) override { return 0x200 + scan; }
};

TEST(NumPadKeyTable, HoldsDigitsOneToNineWithTheirScanCodes) {
  FakeKeyboard keyboard;
  const NumPadKeyTable table = ReadNumPadKeyTable(keyboard);
  for (int n = 1; n <= 9; ++n) {
    const NumPadKey& k = table[static_cast<size_t>(n - 1)];
    EXPECT_EQ(k.Vk, 0x60 + n);
    EXPECT_EQ(k.Scan, 0x46 + n);
    EXPECT_EQ(k.VkFromScan, 0x200 + 0x46 + n);
  }
}

}  // namespace
}  // namespace nb
