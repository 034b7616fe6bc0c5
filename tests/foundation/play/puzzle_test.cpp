// Setting a puzzle up from its string, its name and number, and the selection.
#include <gtest/gtest.h>

#include "play_fixture.h"

namespace nb::testing {
namespace {

// No extra setup: each test starts from the empty board and reset game that MakeController leaves.
class PuzzleTest : public PlayFixture {};

TEST_F(PuzzleTest, LoadSetsAFreshGameUp) {
  // The paints are cleared so the loop below sees only what loading drew; field i is drawn as
  // element 45 + i.
  canvas.paints.clear();
  Load();
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);
  EXPECT_EQ(c->GetStepCount(), 0);
  // A fresh load leaves a single history entry, the givens at step 0, with field 0 selected and
  // the clock not yet started.
  EXPECT_EQ(c->UndoList().Count(), 1);
  EXPECT_EQ(c->UndoList().Item(0).Cells, g.Board.Cells);
  EXPECT_EQ(g.SelIndex, 0);
  EXPECT_TRUE(c->TestStateBit(StateBit::PuzzleLoaded));
  EXPECT_TRUE(c->TestStateBit(StateBit::NotStarted));
  EXPECT_FALSE(c->Clock().ClockRunning());
  EXPECT_TRUE(c->UndoList().PuzzleActive());
  EXPECT_TRUE(g.Board.Given.Test(0));
  EXPECT_FALSE(g.Board.Given.Test(2));
  // Every field is written with a repaint, givens in their extended state.
  for (int i = 0; i < 81; ++i)
    EXPECT_EQ(canvas.LastPaint(45 + i), kEasyPuzzle[i] != '0' ? 1 : 0) << i;
  // The solution of the new puzzle is there before its clock starts.
  for (int i = 0; i < 81; ++i) ASSERT_EQ(DigitChar(c->SolutionBoard().Cells[i]), kEasySolution[i]);
}

TEST_F(PuzzleTest, WrongLengthLeavesTheGameAlone) {
  Load();
  Play(OpenField());
  const TBoardRecord board = g.Board;
  const uint16_t word = c->StateWord();
  const std::string s(kOtherPuzzle);
  // Strings of 80 and 82 characters are both ignored, so the board, the state word and the two
  // history entries stay as they were.
  c->LoadPuzzleString(s.substr(0, 80));
  c->LoadPuzzleString(s + "1");
  EXPECT_EQ(g.Board, board);
  EXPECT_EQ(c->StateWord(), word);
  EXPECT_EQ(c->UndoList().Count(), 2);
}

TEST_F(PuzzleTest, OtherCharactersGiveEmptyFields) {
  // Characters other than digits become empty fields that are not givens. The rest of the string
  // still loads, as the given at field 27 (the 8 starting row 3) shows.
  std::string s(kEasyPuzzle);
  s[0] = 'x';
  s[1] = ' ';
  s[4] = '\xC3';
  c->LoadPuzzleString(s);
  EXPECT_EQ(g.Board.Cells[0], 0);
  EXPECT_EQ(g.Board.Cells[1], 0);
  EXPECT_EQ(g.Board.Cells[4], 0);
  EXPECT_FALSE(g.Board.Given.Test(0));
  EXPECT_TRUE(g.Board.Given.Test(3 * 9));
}

TEST_F(PuzzleTest, BoardToStringShowsSingleDigitsOnly) {
  Load();
  // A cell shows as a digit only when exactly one bit is set. Bit 4 (0x0010) gives '4', while two
  // candidate bits, or bit 0 alone, give '0'.
  g.Board.Cells[2] = 0x0010;  // a placed 4
  g.Board.Cells[3] = 0x0006;  // candidates
  g.Board.Cells[5] = 0x0001;  // bit 0 alone is no digit
  const std::string s = c->BoardToString();
  EXPECT_EQ(s[2], '4');
  EXPECT_EQ(s[3], '0');
  EXPECT_EQ(s[5], '0');
  EXPECT_EQ(s[0], '5');
}

TEST_F(PuzzleTest, NameAndNumber) {
  struct Case {
    const char* name;
    const char* text;
    int32_t number;
  };
  // The number is the text before the first '.', read as an integer: "12.3.4" gives 12 and
  // "-3.1.1" gives -3. Without a '.' the text is the whole name and the number is 0. Text that is
  // not a number ("x1") or that overflows int32 also gives 0.
  const Case cases[] = {
      {"12.3.4", "12", 12}, {"abc", "abc", 0},
      {".5.1", "", 0},      {"x1.2", "x1", 0},
      {"", "", 0},          {"7", "7", 0},
      {"-3.1.1", "-3", -3}, {"99999999999.1", "99999999999", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c->SetBoardName(k.name);
    EXPECT_EQ(c->GetBoardName(), k.name);
    EXPECT_EQ(status.gameNumber, k.name);
    EXPECT_EQ(c->GetSudokuNumberText(), k.text);
    EXPECT_EQ(c->GetSudokuNumber(), k.number);
  }
  // Names are cut to 15 characters, so "1234567890.2345" is what remains.
  c->SetBoardName("1234567890.23456789");
  EXPECT_EQ(c->GetBoardName(), "1234567890.2345");
}

// The hall-of-fame command is enabled, each time a name is set, only when a table is stored under
// the name's number text. "12" is stored, so "12.3.4" enables it, while "13.3.4" and ".12" (empty
// text) do not.
TEST_F(PuzzleTest, HallOfFameEntryNeedsAStoredTable) {
  c->SetBoardName("12.3.4");
  EXPECT_FALSE(window.Enabled(PlayAction::PopupMenu_Files_HallOfFame));
  store->WriteBinary(std::string(kSettingsKey) + "\\Hall Of Fame", "12", std::vector<uint8_t>(240));
  c->SetBoardName("12.3.4");
  EXPECT_TRUE(window.Enabled(PlayAction::PopupMenu_Files_HallOfFame));
  c->SetBoardName("13.3.4");
  EXPECT_FALSE(window.Enabled(PlayAction::PopupMenu_Files_HallOfFame));
  c->SetBoardName(".12");
  EXPECT_FALSE(window.Enabled(PlayAction::PopupMenu_Files_HallOfFame));
}

TEST_F(PuzzleTest, SetSudokuNumber) {
  Load();
  c->SetBoardName("12.3.4");
  // SetSudokuNumber replaces the text before the first '.', so 7 on "12.3.4" gives "7.3.4" and the
  // cells are left alone.
  c->SetSudokuNumber(7);
  EXPECT_EQ(c->GetBoardName(), "7.3.4");
  EXPECT_EQ(status.gameNumber, "7.3.4");
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);  // only the name changes

  c->SetBoardName("1.234567890123");
  // The new name is cut to 15 characters as well: "1234" plus ".2345678901" makes exactly 15.
  c->SetSudokuNumber(1234);
  EXPECT_EQ(c->GetBoardName(), "1234.2345678901");

  // Without a "." there is no number: the board is emptied without a question.
  Play(OpenField());
  ASSERT_TRUE(c->Clock().ClockRunning());
  c->SetBoardName("abc");
  canvas.paints.clear();
  // Even with the clock running, no question is asked. All 81 fields repaint in their plain state
  // and the selection becomes -1.
  c->SetSudokuNumber(5);
  EXPECT_TRUE(window.asked.empty());
  EXPECT_EQ(g.Board, TBoardRecord{});
  EXPECT_FALSE(c->TestStateBit(StateBit::PuzzleLoaded));
  EXPECT_EQ(g.SelIndex, -1);
  for (int i = 0; i < 81; ++i) EXPECT_EQ(canvas.LastPaint(45 + i), 0) << i;

  Load();
  c->SetBoardName("3.1.1");
  // A number of 0 also empties the board.
  c->SetSudokuNumber(0);
  EXPECT_EQ(g.Board, TBoardRecord{});
}

TEST_F(PuzzleTest, SelectCell) {
  Load();
  canvas.paints.clear();
  const int actions = window.actionCalls;
  // Selecting the field that is already selected repaints nothing and enables no commands.
  c->SelectCell(0);  // already selected
  EXPECT_TRUE(canvas.paints.empty());
  EXPECT_EQ(window.actionCalls, actions);
  // Moving from field 0 to field 10 repaints exactly those two fields, the old one first. The
  // given field 0 is drawn extended, the open field 10 plain.
  c->SelectCell(10);
  EXPECT_EQ(canvas.paints, (std::vector<std::pair<int32_t, bool>>{{45, true}, {55, false}}));
  // Anything outside -1..80 is no selection.
  for (int32_t bad : {81, -2, 1000000}) {
    // Field 10 is selected again first, so each bad value has to clear a real selection.
    c->SelectCell(10);
    c->SelectCell(bad);
    EXPECT_EQ(g.SelIndex, -1) << bad;
  }
}

TEST_F(PuzzleTest, EmptyPlaygroundAsksOnlyFromTheMenuWhileTheClockRuns) {
  Load();
  // While the clock is stopped the board is emptied without a question. Once a move starts the
  // clock, "no" keeps the game and "yes" empties it.
  c->Action_Files_EmptyPlaygroundExecute(true);  // clock stopped: no question
  EXPECT_TRUE(window.asked.empty());
  EXPECT_EQ(g.Board, TBoardRecord{});
  Load();
  Play(OpenField());
  window.answers = {dlg::kResultNo};
  c->Action_Files_EmptyPlaygroundExecute(true);
  EXPECT_TRUE(g.Board.Given.Test(0));
  window.answers = {dlg::kResultYes};
  c->Action_Files_EmptyPlaygroundExecute(true);
  EXPECT_EQ(g.Board, TBoardRecord{});
}

}  // namespace
}  // namespace nb::testing
