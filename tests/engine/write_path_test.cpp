/*
 * Drives the engine's cell-write path through a fake platform clock and a window that logs each
 * call with the clock time and the mask it shows, checking call order, pause lengths, step
 * counters and stop handling. Each shown write selects the cell, reports the candidate counts
 * before and after, then repaints. Pauses sit around the change only when a delay is set and the
 * board is shown. A stop request, single-step mode or the automatic-mode cap ends the run, and a
 * stopped run writes nothing more.
 */
#include <gtest/gtest.h>

#include "tests/engine/fakes.h"

namespace nb::test {
namespace {

class WritePath : public testing::Test {
 protected:
  // Cell 10 starts with every candidate and cell 0 is a given holding one digit. SelIndex -1 means
  // no cell is selected, so the tests can see the cursor move.
  void SetUp() override {
    g.Board.Cells[10] = kAllCandidates;
    g.Board.Cells[0] = Bit(3);
    g.Board.Given.Set(0);
    g.SelIndex = -1;
  }
  GameState g;
  FakePlatform platform;
  // Members are built in declaration order, so the window exists before the engine is handed its
  // address.
  RecordingWindow window{g, platform};
  TestEngine engine{g, platform, &window};
};

// The cursor arrives while the field still shows its old content; the new content appears after
// the first pause; the second pause follows.
TEST_F(WritePath, PacedChangeCallsBackInOrder) {
  // With a delay of 200, the change lands after a first pause of 200 / 2 + 50 = 150 ms, and the
  // second pause fills up to 200.
  g.StepDelayMs = 200;
  engine.PlaceDigit(10, 5);
  EXPECT_EQ(window.Calls(), (std::vector<std::string>{
                                "SelectCell(10) shows 3FE at 0",
                                "AfterCellChange(9,1) at 150",
                                "RepaintField(10) shows 020 at 150",
                            }));
  EXPECT_EQ(platform.now, 200u);
  EXPECT_EQ(g.Board.Cells[10], Bit(5));
  // Both counters rise by one because the result holds a single digit.
  EXPECT_EQ(g.SolverSteps, 1);
  EXPECT_EQ(g.AutoSteps, 1);
  EXPECT_EQ(g.SelIndex, 10);
}

TEST_F(WritePath, NoDelayStillMovesTheCursor) {
  // With no delay set there is no pause at all, not even the 50 ms part of the formula. The report
  // goes from 9 candidates to 8.
  engine.RemoveCandidate(10, 4);
  EXPECT_EQ(window.Calls(), (std::vector<std::string>{
                                "SelectCell(10) shows 3EE at 0",
                                "AfterCellChange(9,8) at 0",
                                "RepaintField(10) shows 3EE at 0",
                            }));
}

// Below 100 ms the first pause (D / 2 + 50) is longer than D: there is no second pause.
TEST_F(WritePath, ShortDelayHasNoSecondPause) {
  g.StepDelayMs = 60;
  engine.PlaceDigit(10, 5);
  // D = 60 gives a first pause of 60 / 2 + 50 = 80, already past 60, so the clock stops at 80. D =
  // 1 then adds only 1 / 2 + 50 = 50.
  EXPECT_EQ(platform.now, 80u);
  g.StepDelayMs = 1;
  engine.PlaceDigit(10, 6);
  EXPECT_EQ(platform.now, 80u + 50u);
}

TEST_F(WritePath, SingleStepShowsOldContentForTheWholeDelayThenStops) {
  g.StepDelayMs = 300;
  g.SingleStep = true;
  // In single-step mode the first pause lasts the whole delay, so the change shows at 300 rather
  // than at 200. The run then stops and the flag is cleared.
  engine.PlaceDigit(10, 5);
  EXPECT_EQ(window.Calls(), (std::vector<std::string>{
                                "SelectCell(10) shows 3FE at 0",
                                "AfterCellChange(9,1) at 300",
                                "RepaintField(10) shows 020 at 300",
                            }));
  EXPECT_EQ(platform.now, 300u);
  EXPECT_TRUE(engine.IsStopped());
  EXPECT_FALSE(g.SingleStep);
  engine.PlaceDigit(11, 5);  // the stopped run writes nothing more
  EXPECT_EQ(g.Board.Cells[11], 0);
}

TEST_F(WritePath, StopDuringFirstPauseSkipsTheSecond) {
  g.StepDelayMs = 1000;
  // The posted request runs while the engine waits in its first pause. The wait ends at once, yet
  // the change is still written and reported.
  platform.Post([&] { engine.RequestStop(); });
  engine.PlaceDigit(10, 5);
  EXPECT_EQ(window.Count("AfterCellChange(9,1) at 0"), 1);
  EXPECT_EQ(platform.now, 0u);
  EXPECT_EQ(g.Board.Cells[10], Bit(5));
}

TEST_F(WritePath, UnchangedValueCountsAndShowsNothing) {
  // Writing the mask the cell already has is no step: nothing is called and nothing is counted.
  engine.SetCell(10, kAllCandidates);
  EXPECT_TRUE(window.log.empty());
  EXPECT_EQ(g.SolverSteps, 0);
  EXPECT_EQ(g.AutoSteps, 0);
}

TEST_F(WritePath, GivenCellIsNeverChanged) {
  // Neither placing a digit nor removing a candidate touches a given cell.
  engine.PlaceDigit(0, 7);
  engine.RemoveCandidate(0, 3);
  EXPECT_EQ(g.Board.Cells[0], Bit(3));
  EXPECT_TRUE(window.log.empty());
  EXPECT_EQ(g.SolverSteps, 0);
}

TEST_F(WritePath, StoppedRunWritesNothing) {
  engine.RequestStop();
  engine.PlaceDigit(10, 5);
  EXPECT_EQ(g.Board.Cells[10], kAllCandidates);
  EXPECT_EQ(g.SolverSteps, 0);
}

TEST_F(WritePath, HiddenBoardChangesSilentlyButCounts) {
  // With ShowSteps off there are no pauses and no cell calls. The window is still asked for
  // AutoMode once; Count finds that in the log, although Calls leaves it out.
  g.ShowSteps = false;
  g.StepDelayMs = 500;
  engine.PlaceDigit(10, 5);
  EXPECT_EQ(g.Board.Cells[10], Bit(5));
  EXPECT_EQ(g.SolverSteps, 1);
  EXPECT_EQ(g.AutoSteps, 1);
  EXPECT_TRUE(window.Calls().empty());
  EXPECT_EQ(window.Count("AutoMode"), 1);
  EXPECT_EQ(platform.now, 0u);
}

// One row of the step table: the mask before, the mask written, and the expected rise of both
// counters.
struct DeltaCase {
  CellMask before;
  CellMask after;
  int delta;
};

// Lets gtest name a failing row by its masks in hex.
void PrintTo(const DeltaCase& c, std::ostream* os) {
  *os << std::hex << c.before << "->" << c.after;
}

class StepDelta : public WritePath, public testing::WithParamInterface<DeltaCase> {};

TEST_P(StepDelta, CountsStepUnits) {
  const DeltaCase c = GetParam();
  g.Board.Cells[10] = c.before;
  engine.SetCell(10, c.after);
  EXPECT_EQ(g.SolverSteps, c.delta);
  EXPECT_EQ(g.AutoSteps, c.delta);
  // The report carries the candidate counts of the old mask and the new one.
  EXPECT_EQ(window.Count(RecordingWindow::Fmt("AfterCellChange(%d,%d) at 0", CountDigits(c.before),
                                              CountDigits(c.after))),
            1);
}

// A result with one digit counts 1, whatever it replaced. Otherwise the rise is the number of
// candidates lost or gained: five to three gives 2, and none to nine gives 9.
INSTANTIATE_TEST_SUITE_P(Table, StepDelta,
                         testing::Values(DeltaCase{kAllCandidates, Bit(5), 1},  // 9 -> 1
                                         DeltaCase{Mask({1, 2, 3, 4, 5}), Mask({1, 2, 3}), 2},
                                         DeltaCase{Mask({2, 5}), 0, 2},  // emptied
                                         DeltaCase{Mask({2, 5}), Bit(5), 1},
                                         DeltaCase{0, kAllCandidates, 9},  // filled
                                         DeltaCase{Bit(4), Bit(7), 1},     // replaced
                                         DeltaCase{0, Bit(7), 1}));

TEST_F(WritePath, RemoveCandidatesThatEmptyACell) {
  g.Board.Cells[10] = Mask({2, 5});
  engine.RemoveCandidates(10, Mask({2, 5}));
  EXPECT_EQ(g.Board.Cells[10], 0);
  EXPECT_EQ(g.SolverSteps, 2);
}

TEST_F(WritePath, CapStopsAutomaticRunAbove999) {
  // The cap applies only when the window reports automatic mode.
  window.autoMode = true;
  g.StepDelayMs = 400;
  g.AutoSteps = 998;
  engine.PlaceDigit(10, 5);
  EXPECT_EQ(g.AutoSteps, 999);
  EXPECT_FALSE(engine.IsStopped());
  const uint32_t before = platform.now;
  g.Board.Cells[11] = kAllCandidates;
  // This write takes AutoSteps from 999 to 1000 and so passes the cap. The run stops, yet the cell
  // is changed and repainted at the same clock time.
  engine.PlaceDigit(11, 5);
  EXPECT_EQ(g.AutoSteps, 1000);
  EXPECT_TRUE(engine.IsStopped());
  // The change that passed the cap is still shown, without pauses.
  EXPECT_EQ(g.Board.Cells[11], Bit(5));
  EXPECT_EQ(window.Count(RecordingWindow::Fmt("RepaintField(11) shows 020 at %u", before)), 1);
  EXPECT_EQ(platform.now, before);
}

TEST_F(WritePath, NoCapOutsideAutomaticMode) {
  // Outside automatic mode, even 5000 steps do not stop the run.
  g.AutoSteps = 5000;
  engine.PlaceDigit(10, 5);
  EXPECT_FALSE(engine.IsStopped());
}

TEST_F(WritePath, CountersSaturateInsteadOfOverflowing) {
  g.SolverSteps = INT32_MAX - 1;
  g.AutoSteps = INT32_MAX;
  g.Board.Cells[10] = 0;
  // Filling an empty cell adds 9. From INT32_MAX - 1 that sum would overflow, so both counters
  // stop at INT32_MAX.
  engine.SetCell(10, kAllCandidates);
  EXPECT_EQ(g.SolverSteps, INT32_MAX);
  EXPECT_EQ(g.AutoSteps, INT32_MAX);
}

TEST_F(WritePath, WithoutWindowNothingIsCalled) {
  // An engine with no window writes the board without any pause, and the fixture's window sees
  // nothing.
  TestEngine bare(g, platform, nullptr);
  g.StepDelayMs = 100;
  bare.PlaceDigit(10, 5);
  EXPECT_EQ(g.Board.Cells[10], Bit(5));
  EXPECT_EQ(platform.now, 0u);
  EXPECT_TRUE(window.log.empty());
}

}  // namespace
}  // namespace nb::test
