/*
 * Tests the engine's solving entry points on one known puzzle. SolveBoard is a silent run on a
 * separate board that must leave the game state, the window and the stop flag alone.
 * RunLogicSolver is the shown run on the game board, whose window calls are checked through the
 * RecordingWindow log. SolveFromGivens and SudokuToRecord solve from the clues, and
 * SetFieldsTo1upto9 fills cells with all candidates in several modes. Step counts are compared
 * across these paths, including a silent run nested inside a shown one.
 */
#include <gtest/gtest.h>

#include "engine/board_codec.h"
#include "tests/engine/fakes.h"

namespace nb::test {
namespace {

// Digits row by row, 0 for an empty cell.
constexpr std::string_view kSample =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";
constexpr std::string_view kSampleSolution =
    "693784512487512936125963874932651487568247391741398625319475268856129743274836159";
// Contradictory clues on which the techniques undo and redo each other for ever.
constexpr std::string_view kCycling =
    "007300010040000000090548000009000000800900040000810000000003500904680080000030000";

// One character per cell from DigitChar, so the result compares directly with the puzzle strings.
std::string Text(const TBoardRecord& b) {
  std::string s(81, '0');
  for (int i = 0; i < 81; ++i) s[static_cast<size_t>(i)] = DigitChar(b.Cells[i]);
  return s;
}

class Solver : public testing::Test {
 protected:
  // Cell 7 holds the clue 1 in row 0, and SelIndex points at it.
  void SetUp() override {
    g.Board = Puzzle(kSample);
    g.Board.SetName("12.3.4");
    g.SelIndex = 7;
  }
  GameState g;
  FakePlatform platform;
  RecordingWindow window{g, platform};
  TestEngine engine{g, platform, &window};
};

// The silent run solves b but leaves the shown board (changed cell 5 included), ShowSteps and
// AutoSteps as they were, makes no window call and keeps b's givens; only SolverSteps is written.
TEST_F(Solver, SilentRunLeavesTheGameAlone) {
  g.ShowSteps = false;
  g.AutoSteps = 17;
  g.Board.Cells[5] = Mask({2, 6});
  const TBoardRecord shown = g.Board;
  TBoardRecord b = Puzzle(kSample);
  EXPECT_TRUE(engine.SolveBoard(b));
  EXPECT_EQ(Text(b), kSampleSolution);
  EXPECT_EQ(EncodeBoardRecord(g.Board), EncodeBoardRecord(shown));
  EXPECT_FALSE(g.ShowSteps);
  EXPECT_EQ(g.AutoSteps, 17);
  EXPECT_GT(g.SolverSteps, 81);
  EXPECT_TRUE(window.log.empty());
  EXPECT_TRUE(Puzzle(kSample).Given == b.Given);

  // ShowSteps true must not turn SolveBoard into a shown run or change its step count.
  g.ShowSteps = true;
  TBoardRecord again = Puzzle(kSample);
  const int32_t steps = g.SolverSteps;
  EXPECT_TRUE(engine.SolveBoard(again));
  EXPECT_TRUE(g.ShowSteps);
  EXPECT_EQ(g.SolverSteps, steps);  // same puzzle, same measure
  EXPECT_TRUE(window.log.empty());
}

// With no clue the filling is the only change, so SolverSteps is 1 and every cell keeps all
// candidates.
TEST_F(Solver, SilentRunWithoutCluesCountsOnlyTheFilling) {
  TBoardRecord b;
  EXPECT_FALSE(engine.SolveBoard(b));
  EXPECT_EQ(g.SolverSteps, 1);
  for (CellMask m : b.Cells) EXPECT_EQ(m, kAllCandidates);
}

TEST_F(Solver, SilentRunOnRepeatedClueFails) {
  std::string s(kSample);
  s[0] = '1';  // row 0 already holds 1 at column 7
  TBoardRecord b = Puzzle(s);
  EXPECT_FALSE(engine.SolveBoard(b));
}

// Only clues survive the start of a silent run, so the wrong 1 in cell 1 does not block the
// solution.
TEST_F(Solver, SilentRunStartsFromTheCluesAlone) {
  TBoardRecord b = Puzzle(kSample);
  b.Cells[1] = Bit(1);  // a wrong entry that is not a clue
  EXPECT_TRUE(engine.SolveBoard(b));
  EXPECT_EQ(Text(b), kSampleSolution);
}

// A silent run keeps its own stop state: it neither obeys nor clears the stop of the game's run.
TEST_F(Solver, SilentRunKeepsItsOwnStopState) {
  engine.RequestStop();
  TBoardRecord b = Puzzle(kSample);
  EXPECT_TRUE(engine.SolveBoard(b));
  EXPECT_TRUE(engine.IsStopped());
}

// Posted messages are dispatched during the silent run, and each handler sees g.Board equal to the
// shown board.
TEST_F(Solver, SilentRunPumpsMessagesWithTheShownBoardInPlace) {
  const TBoardRecord shown = g.Board;
  int seen = 0;
  bool boardIntact = true;
  for (int i = 0; i < 3; ++i)
    platform.Post([&] {
      ++seen;
      boardIntact = boardIntact && g.Board == shown;
    });
  TBoardRecord b = Puzzle(kSample);
  EXPECT_TRUE(engine.SolveBoard(b));
  EXPECT_EQ(seen, 3);
  EXPECT_TRUE(boardIntact);
}

// A handler dispatched during a silent run that works on the main board reaches the main board.
TEST_F(Solver, HandlerDuringSilentRunWorksOnTheMainBoard) {
  // Cell 40 starts with {3,4}; the handler removes 3 on the main board while b still solves.
  g.Board = TBoardRecord{};
  g.Board.Cells[40] = Mask({3, 4});
  g.ShowSteps = false;
  platform.Post([&] { engine.RemoveCandidate(40, 3); });
  TBoardRecord b = Puzzle(kSample);
  EXPECT_TRUE(engine.SolveBoard(b));
  EXPECT_EQ(g.Board.Cells[40], Bit(4));
  EXPECT_EQ(Text(b), kSampleSolution);
}

// Starting the clock computes the solution with a silent run from inside the shown run's
// AfterCellChange; the shown run's counters and stop state carry on untouched.
TEST_F(Solver, NestedSilentRunInsideShownRun) {
  window.autoMode = true;
  g.AutoSteps = 0;
  bool first = true;
  int32_t solverStepsBefore = -1, solverStepsAfter = -2;
  TBoardRecord solution;
  window.onAfterCellChange = [&] {
    if (!first) return;
    first = false;
    solverStepsBefore = g.SolverSteps;
    solution = Puzzle(kSample);
    EXPECT_TRUE(engine.SolveBoard(solution));
    solverStepsAfter = g.SolverSteps;
  };
  // A separate engine and state give the step count of a plain silent run for comparison.
  GameState g2;
  Engine fresh(g2, platform, nullptr);
  TBoardRecord silent = Puzzle(kSample);
  fresh.SolveBoard(silent);

  EXPECT_TRUE(engine.RunLogicSolver(g.Board));
  // The nested silent run leaves SolverSteps as the shown run had it.
  EXPECT_EQ(solverStepsBefore, solverStepsAfter);
  EXPECT_EQ(Text(solution), kSampleSolution);
  EXPECT_EQ(Text(g.Board), kSampleSolution);
  // The shown run counted exactly what a silent run of the same puzzle counts; the filling
  // is no change of the write path and so not in AutoSteps.
  EXPECT_EQ(g.SolverSteps, g2.SolverSteps);
  EXPECT_EQ(g.AutoSteps, g2.SolverSteps - 1);
}

// Cell 0 gets the right 6 and cell 1 the candidates {3,9}; the shown run starts from them and
// still reaches the solution.
TEST_F(Solver, ShownRunKeepsPlayerDigitsAndFillsOnlyEmptyCells) {
  g.ShowSteps = false;
  g.Board.Cells[0] = Bit(6);        // right
  g.Board.Cells[1] = Mask({3, 9});  // candidates including the right digit
  EXPECT_TRUE(engine.RunLogicSolver(g.Board));
  EXPECT_FALSE(g.ShowSteps);  // restored
  EXPECT_EQ(Text(g.Board), kSampleSolution);
  // Each of these window calls happens exactly once in the run.
  EXPECT_EQ(window.Count("Text(1043)"), 1);
  EXPECT_EQ(window.Count("SetInputMode(4)"), 1);
  EXPECT_EQ(window.Count("CheckSolved(0)"), 1);
  EXPECT_EQ(window.Count("AfterCellChange(0,1) at 0"), 1);
}

TEST_F(Solver, ShownRunWithAWrongDigitFails) {
  // The wrong player digit is kept, so the run cannot solve.
  g.Board.Cells[0] = Bit(1);  // 6 belongs here
  EXPECT_FALSE(engine.RunLogicSolver(g.Board));
}

TEST_F(Solver, ShownRunClearsAnEarlierStop) {
  // RunLogicSolver clears the stop before it runs, so the earlier request does not end it.
  engine.RequestStop();
  EXPECT_TRUE(engine.RunLogicSolver(g.Board));
}

TEST_F(Solver, SingleStepStopsAfterTheFilling) {
  // With SingleStep the run ends after the filling: this exact call sequence, a false result, one
  // step, and SingleStep still set.
  g.SingleStep = true;
  EXPECT_FALSE(engine.RunLogicSolver(g.Board));
  EXPECT_EQ(window.Calls(),
            (std::vector<std::string>{"Text(1043)", "ApplyCells(7,0)", "AfterCellChange(0,1) at 0",
                                      "SetInputMode(4)", "CheckSolved(0)"}));
  EXPECT_TRUE(g.SingleStep);  // the one-step command clears it
  EXPECT_EQ(g.SolverSteps, 1);
}

TEST_F(Solver, SingleStepOnAFilledBoardStopsAfterTheFirstChange) {
  // With the empty cells already filled the filling changes nothing, so the first change comes
  // from a technique; it brings one cell selection and one StepDelayMs pause (clock at 100) and
  // clears SingleStep.
  for (auto& m : g.Board.Cells)
    if (m == 0) m = kAllCandidates;
  g.SingleStep = true;
  g.StepDelayMs = 100;
  EXPECT_FALSE(engine.RunLogicSolver(g.Board));
  EXPECT_EQ(window.CountPrefix("AfterCellChange"), 1);
  EXPECT_EQ(window.CountPrefix("SelectCell"), 1);
  EXPECT_FALSE(g.SingleStep);
  EXPECT_EQ(platform.now, 100u);
}

TEST_F(Solver, CapStopsAnAutomaticShownRun) {
  // Starting at 900, the automatic shown run stops once AutoSteps reaches 1000; one change adds at
  // most 8, and SolverSteps counts the same changes plus one for the filling, so an end at 1003
  // gives 104.
  window.autoMode = true;
  g.AutoSteps = 900;
  EXPECT_FALSE(engine.RunLogicSolver(g.Board));
  EXPECT_TRUE(engine.IsStopped());
  EXPECT_GE(g.AutoSteps, 1000);
  EXPECT_LE(g.AutoSteps, 1008);                     // the last change counts at most 8
  EXPECT_EQ(g.SolverSteps, g.AutoSteps - 900 + 1);  // + the filling
}

// Guard against boards on which the techniques cycle: a silent run gives up.
TEST_F(Solver, CyclingBoardEndsUnsolved) {
  TBoardRecord b = Puzzle(kCycling);
  EXPECT_FALSE(engine.SolveBoard(b));
  // The run ends just past kSilentStepLimit, its last change adding at most 9, without calling the
  // window or setting the engine's stop flag.
  EXPECT_GT(g.SolverSteps, kSilentStepLimit);
  EXPECT_LE(g.SolverSteps, kSilentStepLimit + 9);
  EXPECT_TRUE(window.log.empty());
  EXPECT_FALSE(engine.IsStopped());
}

TEST_F(Solver, ImportCheckOfACyclingPuzzleFails) {
  TBoardRecord b;
  EXPECT_FALSE(engine.SudokuToRecord(b, kCycling, true));
}

TEST_F(Solver, SolveFromGivensIgnoresEntries) {
  // Every non-clue cell is set to 9, which SolveFromGivens discards.
  TBoardRecord b = Puzzle(kSample);
  for (int i = 0; i < 81; ++i)
    if (!b.Given.Test(i)) b.Cells[i] = Bit(9);
  EXPECT_TRUE(engine.SolveFromGivens(b));
  EXPECT_EQ(Text(b), kSampleSolution);
}

// The record keeps its own name and gets the puzzle's givens along with the solution.
TEST_F(Solver, SudokuToRecordWithCheck) {
  TBoardRecord b;
  b.SetName("x");
  EXPECT_TRUE(engine.SudokuToRecord(b, kSample, true));
  EXPECT_EQ(Text(b), kSampleSolution);
  EXPECT_EQ(b.Name(), "x");
  EXPECT_TRUE(b.Given == Puzzle(kSample).Given);

  // Too few clues for logic: False, candidates left.
  std::string sparse(81, '0');
  sparse.replace(0, 9, "123456789");
  TBoardRecord c;
  EXPECT_FALSE(engine.SudokuToRecord(c, sparse, true));
  EXPECT_GT(CountCandidates(c.Cells[40]), 1);
}

// Reuses the Solver fixture: kSample with SelIndex 7, a clue.
class Filling : public Solver {};

// With every empty cell set to {1,2}, kFillEmptyCells has nothing to fill: it returns false, shows
// only its text and counts no step.
TEST_F(Filling, ModeZeroWithoutEmptyCellsOnlyShowsItsText) {
  for (auto& m : g.Board.Cells)
    if (m == 0) m = Mask({1, 2});
  g.SolverSteps = 5;
  EXPECT_FALSE(engine.SetFieldsTo1upto9(kFillEmptyCells));
  EXPECT_EQ(window.Calls(), std::vector<std::string>{"Text(1043)"});
  EXPECT_EQ(g.SolverSteps, 5);
}

// Every non-clue, the entry 4 in cell 1 included, gets all candidates while clue cell 7 keeps its
// 1; the whole refill counts one step.
TEST_F(Filling, ModeOneRefillsEveryNonClue) {
  g.Board.Cells[1] = Bit(4);
  g.SolverSteps = 5;
  EXPECT_TRUE(engine.SetFieldsTo1upto9(kFillAllCells));
  EXPECT_EQ(g.Board.Cells[1], kAllCandidates);
  EXPECT_EQ(g.Board.Cells[7], Bit(1));  // clue
  EXPECT_EQ(g.SolverSteps, 6);
  EXPECT_EQ(window.Calls(),
            (std::vector<std::string>{"Text(1044)", "ApplyCells(7,0)", "AfterCellChange(0,1) at 0",
                                      "SetInputMode(4)"}));
}

TEST_F(Filling, ModeTwoFillsOnlyTheSelectedNonClue) {
  // No selection, then a clue: both calls refuse. Only the third fills cell 3, leaving cell 4
  // empty; no call sets the input mode, though each of the three shows text 1045.
  g.SelIndex = -1;
  EXPECT_FALSE(engine.SetFieldsTo1upto9(kFillSelectedCell));
  g.SelIndex = 7;  // a clue
  EXPECT_FALSE(engine.SetFieldsTo1upto9(kFillSelectedCell));
  g.SelIndex = 3;
  EXPECT_TRUE(engine.SetFieldsTo1upto9(kFillSelectedCell));
  EXPECT_EQ(g.Board.Cells[3], kAllCandidates);
  EXPECT_EQ(g.Board.Cells[4], 0);
  EXPECT_EQ(window.Count("SetInputMode(4)"), 0);
  EXPECT_EQ(window.Count("Text(1045)"), 3);
}

// With ShowSteps off the filling happens without any window call.
TEST_F(Filling, HiddenBoardIsFilledSilently) {
  g.ShowSteps = false;
  EXPECT_TRUE(engine.SetFieldsTo1upto9(kFillEmptyCells));
  EXPECT_EQ(g.Board.Cells[0], kAllCandidates);
  EXPECT_TRUE(window.Calls().empty());
}

TEST_F(Filling, OtherModesFillLikeModeZeroWithoutText) {
  // Mode 9 is none of the named fill modes.
  EXPECT_TRUE(engine.SetFieldsTo1upto9(9));
  EXPECT_EQ(g.Board.Cells[0], kAllCandidates);
  EXPECT_EQ(window.CountPrefix("Text"), 0);
}

}  // namespace
}  // namespace nb::test
