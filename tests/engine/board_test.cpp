/*
 * Checks the board helpers. These cover reading single digits and candidates from masks, mapping
 * between cell index, column, row, block and position in block, clearing entered values, and the
 * per-unit summary built from single-digit cells. In a mask, bit d stands for digit d. Bits 1 to 9
 * are the candidates; bit 0 reads as digit 0 but is not counted as a candidate.
 */
#include "engine/board.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_testing.h"

namespace nb {
namespace {

TEST(BoardRoutines, DigitOfMask) {
  EXPECT_EQ(DigitOfMask(0x0000), -1);
  // DigitOfMask gives -1 unless exactly one bit is set; DigitChar of an empty mask still yields
  // '0'.
  EXPECT_EQ(DigitOfMask(0x0006), -1);
  EXPECT_EQ(DigitOfMask(0x03FE), -1);
  EXPECT_EQ(DigitOfMask(0x0200), 9);
  EXPECT_EQ(DigitOfMask(0x0001), 0);
  EXPECT_EQ(DigitChar(0x0001), '0');
  EXPECT_EQ(DigitChar(0x0010), '4');
  EXPECT_EQ(DigitChar(0x0000), '0');
}

TEST(BoardRoutines, BlockArithmetic) {
  EXPECT_EQ(CellOfBlockPos(8, 8), 80);
  // Block 4 starts at row 3, column 3, so its position 0 is 3 * 9 + 3 = 30.
  EXPECT_EQ(CellOfBlockPos(4, 0), 30);
  EXPECT_EQ(BlockOf(30), 4);
  EXPECT_EQ(PosInBlock(30), 0);
  // For all 81 cells the conversions invert one another; CellIndex takes the column first.
  for (int i = 0; i < kCellCount; ++i) {
    EXPECT_EQ(CellOfBlockPos(BlockOf(i), PosInBlock(i)), i);
    EXPECT_EQ(BlockOfColRow(ColOf(i), RowOf(i)), BlockOf(i));
    EXPECT_EQ(PosOfRowCol(RowOf(i), ColOf(i)), PosInBlock(i));
    EXPECT_EQ(CellIndex(ColOf(i), RowOf(i)), i);
  }
}

TEST(BoardRoutines, Candidates) {
  // 0x0214 has bits 2, 4 and 9, so the second candidate is 4; asking for the fourth or the zeroth
  // gives 0.
  EXPECT_EQ(NthCandidate(0x0214, 2), 4);
  EXPECT_EQ(NthCandidate(0x0214, 4), 0);
  EXPECT_EQ(NthCandidate(0x0214, 0), 0);
  EXPECT_EQ(CountCandidates(0x03FF), 9);
  std::array<uint8_t, 9> counts{};
  // counts[d - 1] counts digit d. 0x0003 and 0x0202 both hold digit 1, and the second also adds
  // digit 9; bit 0 is not counted.
  AddCandidateCounts(counts, 0x0003);
  AddCandidateCounts(counts, 0x0202);
  EXPECT_EQ(counts, (std::array<uint8_t, 9>{2, 0, 0, 0, 0, 0, 0, 0, 1}));
  CellMask cell = 4;
  // SwapCell stores the new value and reports whether it differed.
  EXPECT_FALSE(SwapCell(cell, 4));
  EXPECT_TRUE(SwapCell(cell, 8));
  EXPECT_EQ(cell, 8);
}

TEST(BoardRoutines, ClearNonGivenKeepsCluesNameAndMarks) {
  TBoardRecord b;
  b.SetName("3.1.1");
  for (auto& m : b.Cells) m = 0x0040;
  b.Given.Set(4);
  b.Marked.Set(5);
  ClearNonGiven(b);
  for (int i = 0; i < kCellCount; ++i) EXPECT_EQ(b.Cells[i], i == 4 ? 0x0040 : 0);
  EXPECT_EQ(b.Name(), "3.1.1");
  EXPECT_TRUE(b.Marked.Test(5));
}

TEST(UnitInfo, CandidatesOnlyGiveZeros) {
  TBoardRecord b;
  // Cells with two candidates add nothing to the unit summary.
  for (auto& m : b.Cells) m = 0x0006;
  TUnitInfo info;
  BuildUnitInfo(b, info);
  EXPECT_EQ(info, TUnitInfo{});
}

TEST(UnitInfo, RepeatedDigitFillsPositionsButNotDigits) {
  TBoardRecord b;
  // Row 0 gets digits 1 to 8 in cells 0 to 7 and a second 8 in cell 8.
  for (int c = 0; c < 8; ++c) b.Cells[c] = static_cast<CellMask>(1u << (c + 1));
  b.Cells[8] = 0x0100;  // a second 8
  TUnitInfo info;
  BuildUnitInfo(b, info);
  // Here unit 9 spans row 0: all nine positions are filled but there are only eight distinct
  // digits, bits 1 to 8. Unit 18 holds the first three positions of block 0, and unit 0 holds only
  // cell 0 with digit 1.
  EXPECT_EQ(info[9].Positions, 0x01FF);
  EXPECT_EQ(info[9].Digits, 0x01FE);
  EXPECT_EQ(info[18].Positions, 0x0007);
  EXPECT_EQ(info[0].Positions, 0x0001);
  EXPECT_EQ(info[0].Digits, 0x0002);
  EXPECT_FALSE(IsSolved(b));
}

TEST(UnitInfo, SolvedGridEqualsFullUnitInfo) {
  TBoardRecord b;
  const char* grid =
      "693784512487512936125963874932651487568247391741398625319475268856129743274836159";
  for (int i = 0; i < kCellCount; ++i) b.Cells[i] = static_cast<CellMask>(1u << (grid[i] - '0'));
  EXPECT_TRUE(IsSolved(b));
  GameState g;
  g.Board = b;
  TUnitInfo info;
  test::GetUnitInfo(g, info);
  EXPECT_EQ(info, FullUnitInfo);
  // Exchanging the 6 and 9 of cells 0 and 1 keeps row 0 complete but puts two 9s in column 0.
  std::swap(g.Board.Cells[0], g.Board.Cells[1]);
  test::GetUnitInfo(g, info);
  EXPECT_NE(info, FullUnitInfo);
}

}  // namespace
}  // namespace nb
