/*
 * Tests the editor for user-defined puzzles through its public calls: cursor wrapping, digit and
 * arrow keys, refusal of conflicting digits, duplicate search against a sample list with or
 * without an index, the solvability indicators, and automatic generation and reduction of givens.
 * Each test builds an editor through the fixture's Make, which puts the cursor on the first cell.
 * Tests that load a board with SetBoard call SetCursorCell before they read Indicators. A
 * recording host counts beeps and changes and keeps the last list item the editor reported.
 */
#include "collection/editor/user_def_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/conv_tab.h"
#include "engine/puzzle_string.h"
#include "platform/virtual_keys.h"
#include "tests/engine/brute_force.h"
#include "tests/engine/fakes.h"

namespace nb {
namespace {

// A puzzle that logic solves, and an unrelated one.
const std::string kPuzzle =
    "040007000006900400002006075790300020003000600010005034180700200004009800000400090";
const std::string kOther =
    "000070002002395070803000060030006020500030000000800000700050000008000750105000304";

// Turns an 81-character puzzle text into a grid, where any character outside '1'..'9' becomes 0,
// and passes it to the brute-force counter with 2 as the limit. The tests compare the result with
// 1 for a unique puzzle. p is indexed up to 80 without a length check.
int CountSolutions(const std::string& p) {
  std::array<int, 81> grid{};
  for (size_t i = 0; i < grid.size(); ++i) grid[i] = p[i] >= '1' && p[i] <= '9' ? p[i] - '0' : 0;
  return test::BruteForce().Count(grid, 2);
}

// The engine with its run control in reach, to play a run on the main board.
class EditorEngine : public test::TestEngine {
 public:
  using TestEngine::TestEngine;
  // Makes the protected Run() reachable, so a test can open a main-board scope on it.
  RunControl& RunPart() { return Run(); }
};

// The sample vector and the index are stored as pointers, so whatever they point to must outlive
// the editor that uses the list.
UserDefList ListOf(const std::vector<std::string>* samples, const PuzzleIndex* index,
                   int32_t current) {
  UserDefList list;
  list.Samples = samples;
  list.Index = index;
  list.CurrentItem = current;
  return list;
}

// listItem starts at -2, so a test can tell a reported -1 (no item) from no report at all.
class RecordingHost : public UserDefHost {
 public:
  void Beep() override { ++beeps; }
  void SetListItem(int32_t item) override { listItem = item; }
  void Changed() override { ++changes; }
  int beeps = 0;
  int changes = 0;
  int32_t listItem = -2;
};

class EditorTest : public ::testing::Test {
 protected:
  // The editor is built on the fixture's engine and host and returned by value, with the cursor on
  // cell (0,0).
  UserDefEditor Make(const UserDefList& list, bool edit) {
    UserDefEditor e(engine_, list, edit, host_);
    e.SetCursorCell(0, 0);
    return e;
  }
  GameState g_;
  test::FakePlatform platform_;
  // Declared after g_ and platform_, so both are constructed before the engine that takes them.
  EditorEngine engine_{g_, platform_, nullptr};
  RecordingHost host_;
  // kPuzzle is item 1, which the duplicate tests expect the host to be shown.
  std::vector<std::string> samples_{kOther, kPuzzle};
};

// ---- Cursor ----

struct MoveCase {
  // Start cell, step, and expected cell.
  int x, y, dx, dy, ex, ey;
};

TEST_F(EditorTest, CursorWrapsIntoTheNextRowOrColumn) {
  // Horizontal steps run through the cells row by row and vertical steps column by column, each
  // wrapping at the ends. For example, (3,8) moved down goes to (4,0).
  const MoveCase cases[] = {
      {8, 0, 1, 0, 0, 1},   // right past a row's end: start of the next row
      {8, 8, 1, 0, 0, 0},   // the last cell is followed by the first
      {0, 0, -1, 0, 8, 8},  // left from the first cell
      {0, 0, 0, -1, 8, 8},  // up from the first cell
      {3, 8, 0, 1, 4, 0},   // down past a column's bottom: top of the next column
      {8, 8, 0, 1, 0, 0},  {4, 4, 1, 0, 5, 4},
  };
  UserDefEditor e = Make({}, false);
  for (const MoveCase& c : cases) {
    e.SetCursorCell(c.x, c.y);
    e.MoveCursorCell(c.dx, c.dy);
    EXPECT_EQ(e.CursorX(), c.ex) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
    EXPECT_EQ(e.CursorY(), c.ey) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
  }
  // kNoCursor on both axes hides the cursor, and the index then reads -1.
  e.SetCursorCell(kNoCursor, kNoCursor);
  EXPECT_EQ(e.CursorIndex(), -1);
}

// ---- Keys ----

TEST_F(EditorTest, DigitKeysTypeAndMoveOnKeypadAndMainKeyboard) {
  UserDefEditor e = Make({}, false);
  // k0 + 5 is the main keyboard's 5 and kNumpad0 + 7 the keypad's 7. Each typed digit advances the
  // cursor, so it ends on index 2.
  EXPECT_TRUE(e.KeyDown(vk::k0 + 5));
  EXPECT_TRUE(e.KeyDown(vk::kNumpad0 + 7));
  EXPECT_EQ(e.Board().substr(0, 2), "57");
  EXPECT_EQ(e.CursorIndex(), 2);
  EXPECT_TRUE(e.KeyDown(vk::kLeft));
  EXPECT_TRUE(e.KeyDown(vk::kLeft));
  // From index 2, two lefts reach 0 and down reaches 9, one row below. Then up returns to 0 and
  // right gives 1.
  EXPECT_TRUE(e.KeyDown(vk::kDown));
  EXPECT_EQ(e.CursorIndex(), 9);
  EXPECT_TRUE(e.KeyDown(vk::kUp));
  EXPECT_TRUE(e.KeyDown(vk::kRight));
  EXPECT_EQ(e.CursorIndex(), 1);
  // Enter and Esc pass on to the dialog's buttons.
  EXPECT_FALSE(e.KeyDown(vk::kReturn));
  // A false return means the key was not consumed.
  EXPECT_FALSE(e.KeyDown(vk::kEscape));
  // None of these keys beeps.
  EXPECT_EQ(host_.beeps, 0);
}

TEST_F(EditorTest, DigitInTheLastCellMovesToTheFirst) {
  UserDefEditor e = Make({}, false);
  e.SetCursorCell(8, 8);
  // Typing into cell 80 wraps the cursor to index 0, the same as a step right.
  e.TypeDigit('3');
  EXPECT_EQ(e.Board()[80], '3');
  EXPECT_EQ(e.CursorIndex(), 0);
}

struct ConflictCase {
  const char* Label;
  int x, y;  // where the '5' stands already
};

TEST_F(EditorTest, ConflictingDigitBeepsAndChangesNothing) {
  // Each case puts a '5' in a cell that shares something with the centre cell (4,4): (7,4) shares
  // row 4, (4,0) shares column 4, and (3,5) lies in the centre block.
  const ConflictCase cases[] = {{"row", 7, 4}, {"column", 4, 0}, {"block", 3, 5}};
  for (const ConflictCase& c : cases) {
    UserDefEditor e = Make({}, false);
    e.SetCursorCell(c.x, c.y);
    // Typing moves the cursor on, so the next line puts it back on the centre cell.
    e.TypeDigit('5');
    e.SetCursorCell(4, 4);
    const std::string before = e.Board();
    const int beeps = host_.beeps;
    // The refused digit beeps once, leaves the board as it was, and keeps the cursor on index 40.
    e.TypeDigit('5');
    EXPECT_EQ(host_.beeps, beeps + 1) << c.Label;
    EXPECT_EQ(e.Board(), before) << c.Label;
    EXPECT_EQ(e.CursorIndex(), 40) << c.Label;
    // Another digit is fine, and the cell's own content never counts.
    EXPECT_TRUE(e.CanPlaceDigit('6')) << c.Label;
    EXPECT_TRUE(e.CanPlaceDigit('0')) << c.Label;
  }
  // A '9' in the cell itself does not conflict. Typing moved the cursor to (3,2), so it is set
  // back to (2,2) before the check.
  UserDefEditor e = Make({}, false);
  e.SetCursorCell(2, 2);
  e.TypeDigit('9');
  e.SetCursorCell(2, 2);
  EXPECT_TRUE(e.CanPlaceDigit('9'));
}

TEST_F(EditorTest, DeleteAndSpaceWithoutSolutionClearAndMoveRight) {
  UserDefEditor e = Make({}, false);
  // Cells 0 and 1 get 1 and 2. With no solution known, Delete and Space both clear the cell and
  // step right.
  e.TypeDigit('1');
  e.TypeDigit('2');
  e.SetCursorCell(0, 0);
  EXPECT_TRUE(e.KeyDown(vk::kDelete));
  EXPECT_EQ(e.Board()[0], '0');
  EXPECT_EQ(e.CursorIndex(), 1);
  EXPECT_TRUE(e.KeyDown(vk::kSpace));
  EXPECT_EQ(e.Board()[1], '0');
  EXPECT_EQ(e.CursorIndex(), 2);
  // Delete on an empty cell still moves.
  EXPECT_TRUE(e.KeyDown(vk::kDelete));
  EXPECT_EQ(e.CursorIndex(), 3);
}

TEST_F(EditorTest, SpaceWithKnownSolutionTogglesWithoutMoving) {
  UserDefEditor e = Make({}, false);
  // kPuzzle has a unique logical solution, so after the check that runs with SetCursorCell the
  // editor knows it.
  e.SetBoard(kPuzzle);
  e.SetCursorCell(0, 0);
  ASSERT_TRUE(e.SolutionKnown());
  // DigitChar turns the solution's cell mask into its digit character.
  const char solved = DigitChar(e.Solution().Cells[0]);
  ASSERT_EQ(e.Board()[0], '0');
  // With a solution known, Space toggles the cell between empty and the solution's digit, and the
  // cursor stays put.
  e.KeyDown(vk::kSpace);
  EXPECT_EQ(e.Board()[0], solved);
  EXPECT_EQ(e.CursorIndex(), 0);
  e.KeyDown(vk::kSpace);
  EXPECT_EQ(e.Board()[0], '0');
  EXPECT_EQ(e.CursorIndex(), 0);
}

TEST_F(EditorTest, AutomaticModeTakesNoKeys) {
  UserDefEditor e = Make({}, false);
  // With the auto-create flag set, KeyDown returns false for digits and arrows, and the board
  // stays kEmptyPuzzle.
  e.SetAutoCreateFlag(true);
  EXPECT_FALSE(e.KeyDown(vk::k0 + 1));
  EXPECT_FALSE(e.KeyDown(vk::kRight));
  EXPECT_EQ(e.Board(), kEmptyPuzzle);
}

// ---- Checks ----

TEST_F(EditorTest, NewEditorShowsAnEmptyUntakeableBoard) {
  // An item is selected, but edit is false, so the editor starts on an empty board with EditIndex
  // -1.
  const UserDefList list = ListOf(&samples_, nullptr, 1);
  UserDefEditor e = Make(list, false);
  const UserDefIndicators& ind = e.Indicators();
  EXPECT_EQ(e.EditIndex(), -1);
  EXPECT_EQ(ind.Givens, 0);
  // An empty board counts as not new, and OK stays off.
  EXPECT_FALSE(ind.New);
  EXPECT_FALSE(ind.Unique);
  EXPECT_FALSE(ind.OkEnabled);
  // Red image 1 and green image 2 in this state. A new solvable puzzle shows red 0 and green 3
  // further down.
  EXPECT_EQ(ind.RedImage, 1);
  EXPECT_EQ(ind.GreenImage, 2);
}

TEST_F(EditorTest, EditWithoutSelectionIsANewPuzzle) {
  // Edit mode with no selected item (-1) falls back to a new, empty puzzle.
  const UserDefList list = ListOf(&samples_, nullptr, -1);
  UserDefEditor e = Make(list, true);
  EXPECT_FALSE(e.EditMode());
  EXPECT_EQ(e.Board(), kEmptyPuzzle);
}

// The duplicate search with and without the index gives the same answers.
class DuplicateTest : public EditorTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The index is rebuilt from samples_ on every call, so an entry pushed after the first editor is
  // seen by the next one. The parameter picks the index (true) or the plain vector (false).
  UserDefList List(int32_t current) {
    index_.Assign(samples_);
    return GetParam() ? ListOf(nullptr, &index_, current) : ListOf(&samples_, nullptr, current);
  }
  PuzzleIndex index_;
};

TEST_P(DuplicateTest, VariantOfAnEntryIsRefusedAndShown) {
  UserDefEditor e = Make(List(-1), false);
  // A transformed form of kPuzzle must be recognised as a duplicate of item 1.
  e.SetBoard(TransformSudoku(kPuzzle, 1, 1));
  e.SetCursorCell(0, 0);
  EXPECT_FALSE(e.Indicators().New);
  EXPECT_FALSE(e.Indicators().OkEnabled);
  EXPECT_EQ(e.Indicators().RedImage, 1);
  EXPECT_EQ(host_.listItem, 1);
  // One digit changed: new again, and the list goes back to no item.
  const int last = static_cast<int>(e.Board().find_last_not_of('0'));
  e.SetCursorCell(last % 9, last / 9);
  e.KeyDown(vk::kDelete);
  EXPECT_TRUE(e.Indicators().New);
  EXPECT_EQ(host_.listItem, -1);
}

TEST_P(DuplicateTest, EditedEntryIsNoDuplicateOfItselfButOfACopy) {
  // Editing item 1 loads kPuzzle. The entry under edit is left out of the duplicate search, so it
  // counts as new while the host still shows item 1.
  UserDefEditor e = Make(List(1), true);
  ASSERT_TRUE(e.EditMode());
  EXPECT_EQ(e.Board(), kPuzzle);
  EXPECT_TRUE(e.Indicators().New);
  EXPECT_EQ(host_.listItem, 1);
  // A transformed copy becomes item 2. A fresh editor on item 1 then finds item 2 as its
  // duplicate.
  samples_.push_back(TransformSudoku(kPuzzle, 3, 6));
  UserDefEditor copy = Make(List(1), true);
  EXPECT_FALSE(copy.Indicators().New);
  EXPECT_EQ(host_.listItem, 2);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutIndex, DuplicateTest, ::testing::Bool());

// A new, unique puzzle that logic solves gives a positive step count, green image 3, red image 0,
// and swap enabled.
TEST_F(EditorTest, SolvablePuzzleLightsGreenWithItsOwnStepCount) {
  UserDefEditor e = Make({}, false);
  e.SetBoard(kPuzzle);
  e.SetCursorCell(0, 0);
  const UserDefIndicators& ind = e.Indicators();
  EXPECT_TRUE(ind.New);
  EXPECT_TRUE(ind.Unique);
  EXPECT_GT(ind.Steps, 0);
  EXPECT_EQ(ind.GreenImage, 3);
  EXPECT_EQ(ind.RedImage, 0);
  EXPECT_TRUE(ind.SwapEnabled);
  EXPECT_TRUE(e.Solvable());
  // The known solution is the grid's unique one.
  std::string solved;
  for (CellMask m : e.Solution().Cells) solved += DigitChar(m);
  // The brute-force counter confirms uniqueness independently. A solution string with no '0' means
  // every cell of the solution is filled.
  EXPECT_EQ(CountSolutions(kPuzzle), 1);
  EXPECT_EQ(solved.find('0'), std::string::npos);
}

TEST_F(EditorTest, StepCountDuringAMainBoardRunLeavesSolverStepsAlone) {
  UserDefEditor e = Make({}, false);
  e.SetBoard(kPuzzle);
  // This sentinel value must survive the check, so the editor's solve must not write the game's
  // step counter.
  g_.SolverSteps = 4711;
  {
    // A run on the main board is in progress: a silent solve nested in it must not count.
    RunControl::MainBoardScope busy(engine_.RunPart());
    // The check runs inside the scope that marks a main-board run as active.
    e.SetCursorCell(0, 0);
  }
  EXPECT_GT(e.Indicators().Steps, 0);
  EXPECT_EQ(g_.SolverSteps, 4711);
}

TEST_F(EditorTest, UnsolvablePuzzleStaysDark) {
  UserDefEditor e = Make({}, false);
  // A single given has many solutions, so Unique is false and green stays at image 2.
  e.TypeDigit('1');
  EXPECT_TRUE(e.Indicators().New);
  EXPECT_FALSE(e.Indicators().Unique);
  EXPECT_EQ(e.Indicators().GreenImage, 2);
  EXPECT_FALSE(e.Solvable());
}

// ---- Automatic mode ----

TEST_F(EditorTest, GenerationAndReductionGiveASolvablePuzzle) {
  UserDefEditor e = Make({}, false);
  e.SetAutoCreateFlag(true);
  // Generation fills a complete grid, which becomes the known solution.
  ASSERT_TRUE(e.GenerateGrid());
  ASSERT_TRUE(e.SolutionKnown());
  platform_.tickPerDispatch = 1;  // the reducer's 2000 ms pass after some attempts
  // The returned count is what ShowGivens takes, and it must be below 81 for a real reduction.
  const int32_t best = e.ReduceGivens(false, nullptr);
  ASSERT_LT(best, kCellCount);
  e.ShowGivens(best);
  // ShowGivens hides the cursor.
  EXPECT_EQ(e.CursorIndex(), -1);
  EXPECT_EQ(e.Indicators().Givens, best);
  EXPECT_TRUE(e.Indicators().Unique);
  EXPECT_EQ(CountSolutions(e.Board()), 1);
  // The full grid: the red LED lights and OK is off.
  e.ShowGivens(kCellCount);
  EXPECT_EQ(e.Indicators().Givens, kCellCount);
  EXPECT_FALSE(e.Indicators().OkEnabled);
  EXPECT_EQ(e.Indicators().RedImage, 1);
}

TEST_F(EditorTest, FailedGenerationKeepsTheKnownSolution) {
  UserDefEditor e = Make({}, false);
  e.SetBoard(kPuzzle);
  e.SetCursorCell(0, 0);
  ASSERT_TRUE(e.SolutionKnown());
  const TBoardRecord before = e.Solution();
  // Generation fails and returns false, yet the solution found for kPuzzle before must stay
  // exactly as it was.
  platform_.tickPerRead = 5000;  // every pass ends after the generator's second
  EXPECT_FALSE(e.GenerateGrid());
  EXPECT_TRUE(e.SolutionKnown());
  EXPECT_EQ(e.Solution().Cells, before.Cells);
}

TEST_F(EditorTest, ReductionStoppedBeforeAnyAttemptStillGivesAnOrder) {
  UserDefEditor e = Make({}, false);
  ASSERT_TRUE(e.GenerateGrid());
  // The stop arrives during the first pump: no attempt runs.
  platform_.Post([this] { g_.TimedOut = true; });
  EXPECT_EQ(e.ReduceGivens(true, nullptr), kCellCount);
  e.SetAutoCreateFlag(true);
  // Even a reduction that tried nothing leaves an order that ShowGivens can use for all 81 cells.
  e.ShowGivens(kCellCount);
  EXPECT_EQ(e.Indicators().Givens, kCellCount);
}

}  // namespace
}  // namespace nb
