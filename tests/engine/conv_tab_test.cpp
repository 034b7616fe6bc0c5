/*
 * Checks the eight grid transforms of the direction table and the puzzle-text functions. ConvTab
 * is read as one row of 81 destination cells per direction. TransformSudoku moves each character
 * of an 81-character text to a new cell and shifts digits 1 to 9 cyclically. SudokuNotInList finds
 * a puzzle in a list under every tested transform and shift. The NotInList fixture starts index at
 * 99 so that each test can see whether the call wrote it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/conv_tab.h"
#include "tests/engine/fakes.h"

namespace nb::test {
namespace {

// A text whose every cell is distinct enough to see where it went: the cell's digit pattern.
std::string Marker(int cell) {
  std::string s(81, '0');
  s[static_cast<size_t>(cell)] = '7';
  return s;
}

TEST(ConvTab, RowsArePermutations) {
  for (int d = 0; d < kDirectionCount; ++d) {
    std::array<bool, 81> seen{};
    for (int i = 0; i < 81; ++i) {
      // Direction d's row starts at d * 81; each entry must be a distinct cell from 0 to 80.
      const int dst = ConvTab[d * 81 + i];
      ASSERT_GE(dst, 0);
      ASSERT_LT(dst, 81);
      EXPECT_FALSE(seen[dst]);
      seen[dst] = true;
    }
  }
}

// For cell (r, c) the cases show: 0 keeps it, 1 sends it to (c, 8 - r), 2 to (8 - r, 8 - c), 3 to
// (8 - c, r), 4 to (r, 8 - c), 5 to (8 - c, 8 - r), 6 to (8 - r, c) and 7 to (c, r).
struct DirectionCase {
  uint8_t direction;
  int r, c;    // source cell
  int dr, dc;  // where it lands
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
  *os << "direction " << int(c.direction);
}

class Directions : public testing::TestWithParam<DirectionCase> {};

TEST_P(Directions, MoveCellsAsDefined) {
  const DirectionCase k = GetParam();
  // The marker's cell is r * 9 + c; shift 0 leaves the '7' as it is, so only its place is
  // compared.
  const std::string out = TransformSudoku(Marker(k.r * 9 + k.c), 0, k.direction);
  EXPECT_EQ(out, Marker(k.dr * 9 + k.dc));
}

// Source cell (1, 2): row 1, column 2.
INSTANTIATE_TEST_SUITE_P(Table, Directions,
                         testing::Values(DirectionCase{0, 1, 2, 1, 2}, DirectionCase{1, 1, 2, 2, 7},
                                         DirectionCase{2, 1, 2, 7, 6}, DirectionCase{3, 1, 2, 6, 1},
                                         DirectionCase{4, 1, 2, 1, 6}, DirectionCase{5, 1, 2, 6, 7},
                                         DirectionCase{6, 1, 2, 7, 2},
                                         DirectionCase{7, 1, 2, 2, 1}));

const std::string kPuzzle =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";

TEST(TransformSudoku, WrongLengthGivesEmptyText) {
  EXPECT_EQ(TransformSudoku(std::string(80, '1'), 0, 0), "");
  EXPECT_EQ(TransformSudoku(std::string(82, '1'), 0, 0), "");
  // Direction 8 is past the table and also gives empty text.
  EXPECT_EQ(TransformSudoku(kPuzzle, 0, 8), "");
}

TEST(TransformSudoku, IdentityAndInverses) {
  EXPECT_EQ(TransformSudoku(kPuzzle, 0, 0), kPuzzle);
  std::string t = kPuzzle;
  // Four steps of direction 1 come back to the start, each of directions 4 to 7 undoes itself, and
  // direction 3 undoes direction 1.
  for (int i = 0; i < 4; ++i) t = TransformSudoku(t, 0, 1);
  EXPECT_EQ(t, kPuzzle);
  for (uint8_t d : {4, 5, 6, 7})
    EXPECT_EQ(TransformSudoku(TransformSudoku(kPuzzle, 0, d), 0, d), kPuzzle);
  EXPECT_EQ(TransformSudoku(TransformSudoku(kPuzzle, 0, 1), 0, 3), kPuzzle);
}

TEST(TransformSudoku, DigitShift) {
  const std::string digits = "123456789" + std::string(72, '0');
  // Shifts work modulo 9 over digits 1 to 9, so 9 is the identity, -1 equals 8, and 9 wraps to 1.
  EXPECT_EQ(TransformSudoku(digits, 9, 0), digits);
  EXPECT_EQ(TransformSudoku(digits, -1, 0), TransformSudoku(digits, 8, 0));
  EXPECT_EQ(TransformSudoku(digits, 1, 0).substr(0, 9), "234567891");
  EXPECT_EQ(TransformSudoku(digits, -1, 0).substr(0, 9), "912345678");
  // -270 is thirty full cycles, and -271 acts like -1.
  EXPECT_EQ(TransformSudoku(digits, -270, 0), digits);
  EXPECT_EQ(TransformSudoku(digits, -271, 0).substr(0, 9), "912345678");  // beyond the range
  std::string odd = " 0x" + std::string(78, '5');
  // Only digits 1 to 9 shift: blank, '0' and 'x' stay, and '5' becomes '8'.
  EXPECT_EQ(TransformSudoku(odd, 3, 0), " 0x" + std::string(78, '8'));
  // Other characters move with their cell.
  EXPECT_EQ(TransformSudoku(odd, 0, 4).substr(6, 3), "x0 ");
}

class NotInList : public testing::Test {
 protected:
  // Entry 2 is kPuzzle; entry 0 has no givens and entry 1 is too short.
  std::vector<std::string> list = {std::string(81, '0'), "short", kPuzzle};
  int32_t index = 99;
  int32_t givens = 0;
};

TEST_F(NotInList, EmptyOrFullBoardIsUnfit) {
  // An empty or a full board is rejected; givens is still counted and index is left at 99.
  EXPECT_FALSE(SudokuNotInList(std::string(81, '0'), nullptr, false, index, givens));
  EXPECT_EQ(givens, 0);
  EXPECT_FALSE(SudokuNotInList(std::string(81, '3'), &list, false, index, givens));
  EXPECT_EQ(givens, 81);
  EXPECT_EQ(index, 99);
}

TEST_F(NotInList, WithoutListAnyFitPuzzleIsNew) {
  EXPECT_TRUE(SudokuNotInList(kPuzzle, nullptr, false, index, givens));
  // givens counts nonzero cells, and kPuzzle has 17.
  EXPECT_EQ(givens, 17);
  EXPECT_EQ(index, 99);
}

TEST_F(NotInList, FindsARotatedShiftedVariant) {
  const std::string variant = TransformSudoku(kPuzzle, 1, 1);
  // A match returns false and writes the matching entry's index.
  EXPECT_FALSE(SudokuNotInList(variant, &list, false, index, givens));
  EXPECT_EQ(index, 2);
  for (uint8_t d = 0; d < 8; ++d)
    for (int shift = -8; shift <= 8; ++shift) {
      // index is reset each time, so each hit has to write 2 again.
      index = -1;
      EXPECT_FALSE(
          SudokuNotInList(TransformSudoku(kPuzzle, shift, d), &list, false, index, givens));
      EXPECT_EQ(index, 2);
    }
}

TEST_F(NotInList, UnrelatedPuzzleIsNew) {
  std::string other = kPuzzle;
  // Swapping cells 7 and 9 moves a 1 and a 4, and the result is reported as new.
  std::swap(other[7], other[9]);
  EXPECT_TRUE(SudokuNotInList(other, &list, false, index, givens));
  EXPECT_EQ(index, 99);
}

TEST_F(NotInList, SkipIndexPassesOverTheEditedEntry) {
  // With skip set, index names the entry to pass over on input and receives the match on output,
  // so kPuzzle at entry 2 does not match itself.
  index = 2;
  EXPECT_TRUE(SudokuNotInList(kPuzzle, &list, true, index, givens));
  list.push_back(TransformSudoku(kPuzzle, 4, 6));
  index = 2;
  EXPECT_FALSE(SudokuNotInList(kPuzzle, &list, true, index, givens));
  EXPECT_EQ(index, 3);
}

TEST_F(NotInList, BlanksDoNotMatchZeros) {
  std::string blanks = kPuzzle;
  std::replace(blanks.begin(), blanks.end(), '0', ' ');
  list = {blanks};
  // Blank cells are compared as characters, so a text with blanks matches only the same blanks.
  EXPECT_TRUE(SudokuNotInList(kPuzzle, &list, false, index, givens));
  EXPECT_FALSE(SudokuNotInList(blanks, &list, false, index, givens));
  EXPECT_EQ(index, 0);
}

}  // namespace
}  // namespace nb::test
