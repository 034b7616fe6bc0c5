#include "engine/board.h"

#include <gtest/gtest.h>

namespace nb {
namespace {

TEST(BoardRoutines, DigitOfMask) {
  EXPECT_EQ(DigitOfMask(0x0000), -1);
  EXPECT_EQ(DigitOfMask(0x0006), -1);
  EXPECT_EQ(DigitOfMask(0x03FE), -1);
  EXPECT_EQ(DigitOfMask(0x0200), 9);
  EXPECT_EQ(DigitOfMask(0x0001), 0);
  EXPECT_EQ(DigitChar(0x0001), '0');
}

TEST(BoardRoutines, BlockArithmetic) {
  EXPECT_EQ(CellOfBlockPos(8, 8), 80);
  EXPECT_EQ(CellOfBlockPos(4, 0), 30);
  EXPECT_EQ(BlockOf(30), 4);
  EXPECT_EQ(PosInBlock(30), 0);
}

}  // namespace
}  // namespace nb
