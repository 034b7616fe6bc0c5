/*
 * Checks the board exports against exact text: the tab and comma separated grids, the framed
 * 37-line formatted text and the 81-character line. The fixture builds a board cell by cell, using
 * Give for clues and plain mask writes for entered digits and candidates. Lines splits a separated
 * or formatted export at CR LF so that each test can look at one line. Every such export must
 * close each line, the last one included, with CR LF. The golden test compares all four forms of
 * one mixed board with files read byte for byte.
 */
#include "collection/text_exports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/puzzle_string.h"

namespace nb {
namespace {

// Every exported line ends in CR LF, so both splitting and building the expected text use this
// pair.
constexpr const char* kCrLf = "\r\n";

// Sets bit d for each listed digit, so Digits({1, 2, 4}) is 0x0016; bit 0 is reachable with
// Digits({0}).
CellMask Digits(std::initializer_list<int> ds) {
  CellMask m = 0;
  for (int d : ds) m = static_cast<CellMask>(m | (1u << d));
  return m;
}

class TextExportsTest : public ::testing::Test {
 protected:
  // A clue is a one-digit mask plus the Given flag; a cell that holds one digit without the flag
  // counts as entered.
  void Give(int cell, int digit) {
    board_.Cells[cell] = Digits({digit});
    board_.Given.Set(cell);
  }
  // Splits at each CR LF. Text after the last pair is not returned, and the expectation below
  // fails when such text exists.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t end; (end = text.find(kCrLf, at)) != std::string::npos; at = end + 2)
      out.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "text does not end with a line end";
    return out;
  }

  TBoardRecord board_;
};

TEST_F(TextExportsTest, SeparatedFieldsOfTheFirstRow) {
  Give(0, 5);
  Give(1, 3);
  board_.Cells[3] = Digits({6});
  for (int c = 4; c < 9; ++c) board_.Cells[c] = Digits({1, 2, 4});
  const auto lines = Lines(BoardToSeparatedText(board_, kTabSeparator));
  ASSERT_EQ(lines.size(), 9u);
  // A clue is bracketed, an empty cell is an empty field, an entered digit stands bare and
  // candidates are separated by single blanks; nine fields need eight tabs.
  EXPECT_EQ(lines[0], "[5]\t[3]\t\t6\t1 2 4\t1 2 4\t1 2 4\t1 2 4\t1 2 4");
  EXPECT_EQ(lines[1], "\t\t\t\t\t\t\t\t");
}

TEST_F(TextExportsTest, CsvOfAnEmptyBoardIsNineLinesOfEightCommas) {
  EXPECT_EQ(BoardToSeparatedText(board_, kCsvSeparator), [] {
    std::string s;
    for (int i = 0; i < 9; ++i) s += std::string(8, ',') + kCrLf;
    return s;
  }());
}

TEST_F(TextExportsTest, AGivenThatIsNotOneDigitIsErrAndZero) {
  // The three bad clue masks are no digit, only bit 0, and two digits; cell 9 opens row 1, so its
  // field comes first on the second line.
  for (CellMask bad : {CellMask(0), CellMask(0x0001), Digits({2, 7})}) {
    board_ = {};
    board_.Cells[9] = bad;
    board_.Given.Set(9);
    const auto tab = Lines(BoardToSeparatedText(board_, kTabSeparator));
    EXPECT_EQ(tab[1], "Err\t\t\t\t\t\t\t\t") << bad;
    EXPECT_EQ(Lines(BoardToSeparatedText(board_, kCsvSeparator))[1], "Err,,,,,,,,") << bad;
    EXPECT_EQ(BoardToTextLine(board_), std::string(81, '0')) << bad;
    // The formatted text keeps the frame and leaves the centre blank.
    const auto f = BoardToFormattedText(board_);
    EXPECT_EQ(Lines(f)[5], "*   *") << bad;
  }
}

TEST_F(TextExportsTest, FormattedTextOfAnEmptyBoardIsThirtySevenEmptyLines) {
  std::string expected;
  // 37 lines are nine cell rows of three lines plus ten empty separators; with nothing to draw and
  // trailing blanks dropped, every line is empty.
  for (int i = 0; i < 37; ++i) expected += kCrLf;
  EXPECT_EQ(BoardToFormattedText(board_), expected);
}

TEST_F(TextExportsTest, FormattedTextPlacesFramesDigitsAndCandidates) {
  Give(0, 5);
  board_.Cells[2] = Digits({1});     // an entered 1 stands at its own place
  board_.Cells[3] = Digits({6, 9});  // candidates
  // Each cell is a 3 by 3 area, five characters wide, with candidates 1 2 3, 4 5 6 and 7 8 9 on
  // its three lines. Cells start eight columns apart, so cell 2 starts at 16. A five-blank block
  // gap puts cell 3 at 26, with its 6 and 9 at column 30.
  const auto lines = Lines(BoardToFormattedText(board_));
  ASSERT_EQ(lines.size(), 37u);
  // A clue is drawn with stars at columns 0, 2 and 4 above and below it, and at 0 and 4 beside the
  // digit.
  for (int k : {0, 2})
    for (size_t col : {0u, 2u, 4u}) EXPECT_EQ(lines[k].at(col), '*') << k << " " << col;
  EXPECT_EQ(lines[1].at(0), '*');
  EXPECT_EQ(lines[1].at(2), '5');
  EXPECT_EQ(lines[1].at(4), '*');
  // The entered 1 takes candidate 1's place, the top left of cell 2.
  EXPECT_EQ(lines[0].at(16), '1');
  EXPECT_EQ(lines[1].at(30), '6');
  EXPECT_EQ(lines[2].at(30), '9');
  EXPECT_EQ(lines[0], "* * *           1");
  EXPECT_EQ(lines[1], "* 5 *                         6");
  EXPECT_EQ(lines[3], "");
  for (const auto& l : lines) EXPECT_TRUE(l.empty() || l.back() != ' ');
}

TEST_F(TextExportsTest, FormattedTextBlocksAreFiveBlanksApartAndRowsSpacedByBlocks) {
  for (int i = 0; i < kCellCount; ++i) board_.Cells[i] = kAllCandidates;
  const auto lines = Lines(BoardToFormattedText(board_));
  ASSERT_EQ(lines.size(), 37u);
  const std::string field0 = "1 2 3", gap = "   ", blockGap = "     ";
  const std::string block = field0 + gap + field0 + gap + field0;
  EXPECT_EQ(lines[0], block + blockGap + block + blockGap + block);
  // 73 characters: three blocks of 21 and two block gaps of 5.
  EXPECT_EQ(lines[0].size(), 78u - 3u - 2u);  // the trailing blanks are gone
  // Three lines, one empty; after a block row two empty ones.
  const std::vector<size_t> empty = {3, 7, 11, 12, 16, 20, 24, 25, 29, 33};
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].empty(), std::find(empty.begin(), empty.end(), i) != empty.end()) << i;
}

TEST_F(TextExportsTest, TextLineHoldsSingleDigitsGivenOrEntered) {
  for (int i = 0; i < kCellCount; ++i) board_.Cells[i] = Digits({1, 2});
  // Cells with two candidates are neither clues nor entries, so every character is '0'.
  EXPECT_EQ(BoardToTextLine(board_), std::string(81, '0'));
  Give(0, 9);
  board_.Cells[80] = Digits({4});
  const std::string line = BoardToTextLine(board_);
  EXPECT_EQ(line.size(), 81u);
  EXPECT_EQ(line.front(), '9');
  EXPECT_EQ(line.back(), '4');
}

// --- golden files of one board with every kind of field ---

TBoardRecord GoldenBoard() {
  TBoardRecord b;
  // The puzzle text leaves cells 2, 3, 5 and 78 at 0. They are then filled with a candidate list,
  // an entered digit, all candidates and two candidates.
  SudokuToRecord(
      b, "530070000600195000098000060800060003400803001700020006060000280000419005000080079");
  b.Cells[2] = Digits({1, 2, 4});
  b.Cells[3] = Digits({6});
  b.Cells[5] = kAllCandidates;
  b.Cells[80 - 2] = Digits({3, 8});
  return b;
}

std::string Golden(const std::string& name) {
  // Binary mode keeps the file's CR LF pairs as they are; NB_GOLDEN_DIR comes from the build.
  std::ifstream in(std::string(NB_GOLDEN_DIR) + "/" + name, std::ios::binary);
  // A missing file fails here, and the comparison then sees an empty string.
  EXPECT_TRUE(in) << name;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(TextExportsGoldenTest, EveryFormMatchesItsGoldenFile) {
  const TBoardRecord b = GoldenBoard();
  EXPECT_EQ(BoardToSeparatedText(b, kTabSeparator), Golden("board-tab.txt"));
  EXPECT_EQ(BoardToSeparatedText(b, kCsvSeparator), Golden("board.csv"));
  EXPECT_EQ(BoardToFormattedText(b), Golden("board-formatted.txt"));
  EXPECT_EQ(BoardToTextLine(b), Golden("board-line.txt"));
}

}  // namespace
}  // namespace nb
