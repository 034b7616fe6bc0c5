/*
 * Tests the puzzle-string helpers: whether a text is a valid puzzle, conversion into a board
 * record, counting givens and finding the first given. Each test feeds texts of the wrong length,
 * odd characters or embedded zero characters, and checks the result and what a record keeps
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/puzzle_string.h"
#include "tests/engine/fakes.h"

namespace nb::test {
namespace {

TEST(PuzzleString, Validity) {
  EXPECT_FALSE(IsValidSudokuString(""));
  EXPECT_FALSE(IsValidSudokuString(std::string(80, '1')));
  EXPECT_FALSE(IsValidSudokuString(std::string(82, '1')));
  EXPECT_TRUE(IsValidSudokuString(std::string(81, '0')));
  // Each bad character sits in the middle of an otherwise valid text, so it alone causes the
  // rejection.
  for (char bad : {' ', '.', 'a', '\0'}) {
    std::string s(81, '5');
    s[40] = bad;
    EXPECT_FALSE(IsValidSudokuString(s)) << int(bad);
  }
}

TEST(PuzzleString, ToRecordRejectsWrongLengthAndChangesNothing) {
  TBoardRecord b = Puzzle(std::string(81, '7'));
  b.SetName("keep");
  b.Marked.Set(3);
  // The copy lets one comparison cover cells, givens, name and marks together.
  const TBoardRecord before = b;
  EXPECT_FALSE(SudokuToRecord(b, std::string(80, '1')));
  EXPECT_FALSE(SudokuToRecord(b, std::string(82, '1')));
  EXPECT_EQ(b, before);
}

TEST(PuzzleString, ToRecordTakesOnlyDigitsOneToNineAsClues) {
  TBoardRecord b;
  for (int i = 0; i < 81; ++i) {
    b.Cells[i] = kAllCandidates;
    b.Given.Set(i);
  }
  b.SetName("12.1.1");
  b.Marked.Set(5);
  // Cell 0 gets 5, while 'x', blank and '0' in cells 1 to 3 all leave the cell empty and not
  // given.
  std::string s = "5x 0" + std::string(77, '0');
  ASSERT_TRUE(SudokuToRecord(b, s));
  EXPECT_EQ(b.Cells[0], Bit(5));
  EXPECT_TRUE(b.Given.Test(0));
  for (int i = 1; i < 81; ++i) {
    EXPECT_EQ(b.Cells[i], 0) << i;
    EXPECT_FALSE(b.Given.Test(i)) << i;
  }
  // A successful conversion rewrites only cells and givens; name and marks stay.
  EXPECT_EQ(b.Name(), "12.1.1");
  EXPECT_TRUE(b.Marked.Test(5));
}

TEST(PuzzleString, CountGivens) {
  EXPECT_EQ(CountGivens(std::string(40, '1')), -1);
  EXPECT_EQ(CountGivens(std::string(40, '1').c_str()), -1);
  // Thirty digits, then 25 zeros and 26 blanks, which count as empty, give 30.
  std::string s = std::string(30, '4') + std::string(25, '0') + std::string(26, ' ');
  EXPECT_EQ(CountGivens(s), 30);
  EXPECT_EQ(CountGivens(s.c_str()), 30);
  s[80] = 'q';  // letters count like digits
  EXPECT_EQ(CountGivens(s), 31);
  EXPECT_EQ(CountGivens(s + "999"), 31);  // only the first 81 are read
  EXPECT_EQ(CountGivens(std::string(81, '0')), 0);
  std::string zeroInside(81, '1');
  // A zero character before position 81 makes the text read as short, so the count is -1.
  zeroInside[50] = '\0';
  EXPECT_EQ(CountGivens(zeroInside), -1);
  EXPECT_EQ(CountGivens(static_cast<const char*>(nullptr)), -1);
}

TEST(PuzzleString, FirstGivenIndex) {
  EXPECT_EQ(FirstGivenIndex(std::string(81, '0')), -1);
  EXPECT_EQ(FirstGivenIndex(std::string(81, '0').c_str()), -1);
  // Zero and blank both count as empty, so the first given is the '5' at index 3.
  const std::string s = "0 05" + std::string(77, '0');
  EXPECT_EQ(FirstGivenIndex(s), 3);
  EXPECT_EQ(FirstGivenIndex(s.c_str()), 3);
  EXPECT_EQ(FirstGivenIndex("00"), -1);
  EXPECT_EQ(FirstGivenIndex(std::string_view("00")), -1);
  EXPECT_EQ(FirstGivenIndex(std::string_view("00x")), 2);  // the end comes later than 81 needs
}

}  // namespace
}  // namespace nb::test
