#include <gtest/gtest.h>

#include <algorithm>

#include "engine/reducer_search.h"
#include "tests/engine/brute_force.h"
#include "tests/engine/fakes.h"
#include "tests/engine/reference_techniques.h"

namespace nb::test {
namespace {

bool ValidGrid(const TBoardRecord& b) {
  return IsSolved(b);
}

// No unit holds a digit twice and every filled cell holds one digit.
bool Consistent(const TBoardRecord& b) {
  for (int i = 0; i < 81; ++i)
    if (b.Cells[i] && DigitOfMask(b.Cells[i]) < 1) return false;
  for (int i = 0; i < 81; ++i)
    for (int j = i + 1; j < 81; ++j) {
      if (!b.Cells[i] || b.Cells[i] != b.Cells[j]) continue;
      if (RowOf(i) == RowOf(j) || ColOf(i) == ColOf(j) || BlockOf(i) == BlockOf(j)) return false;
    }
  return true;
}

class Generator : public testing::Test {
 protected:
  GameState g;
  FakePlatform platform;
  TestEngine engine{g, platform, nullptr};
};

TEST_F(Generator, EveryGridIsCompleteAndValid) {
  for (int n = 0; n < 300; ++n) {
    TBoardRecord b;
    b.SetName("old");
    b.Given.Set(3);
    b.Marked.Set(4);
    b.Cells.fill(0x0006);
    ASSERT_TRUE(engine.GenerateSolutionGrid(b));
    ASSERT_TRUE(ValidGrid(b));
    EXPECT_EQ(b.NameLength, 0);
    EXPECT_TRUE(b.Given.Empty());
    EXPECT_TRUE(b.Marked.Empty());
  }
  EXPECT_EQ(platform.randomizeCalls, 300);
  EXPECT_FALSE(engine.TimeoutPending());
}

TEST_F(Generator, GridsDiffer) {
  TBoardRecord a, b;
  ASSERT_TRUE(engine.GenerateSolutionGrid(a));
  ASSERT_TRUE(engine.GenerateSolutionGrid(b));
  EXPECT_NE(a.Cells, b.Cells);
}

// The time is checked before completeness, after every pass, without any message dispatch.
TEST_F(Generator, GivesUpAfterASecondWithAConsistentPartialGrid) {
  platform.tickPerRead = 1000;
  TBoardRecord b;
  EXPECT_FALSE(engine.GenerateSolutionGrid(b));
  EXPECT_TRUE(g.TimedOut);
  EXPECT_TRUE(Consistent(b));
  EXPECT_EQ(platform.dispatchTries, 0);
  EXPECT_FALSE(engine.TimeoutPending());

  platform.tickPerRead = 0;
  EXPECT_TRUE(engine.GenerateSolutionGrid(b));  // starts with the flag cleared
  EXPECT_TRUE(ValidGrid(b));
}

TEST(PrefixSearch, BisectionStartsAt25ThenGoesUpOrDown) {
  for (int threshold : {5, 12, 13, 25, 26, 30, 52, 53, 79, 80}) {
    std::vector<int> tested;
    PrefixSearch s = BisectPrefix([&](int k, int32_t& steps) {
      tested.push_back(k);
      steps = 1000 + k;
      return k >= threshold;
    });
    ASSERT_FALSE(tested.empty());
    EXPECT_EQ(tested[0], 25);
    if (tested.size() > 1) {
      EXPECT_EQ(tested[1], threshold <= 25 ? 12 : 52) << threshold;
    }
    EXPECT_EQ(s.hi, threshold) << threshold;
    EXPECT_EQ(s.lo, threshold - 1) << threshold;
    EXPECT_EQ(s.steps, threshold == 80 ? 0 : 1000 + threshold) << threshold;
    EXPECT_EQ(std::count(tested.begin(), tested.end(), 0), 0);
  }
}

TEST(PrefixSearch, DropPassRotatesAndDropsRemovableCells) {
  std::array<uint8_t, kCellCount> order;
  for (int i = 0; i < kCellCount; ++i) order[i] = static_cast<uint8_t>(i);
  // Cells 0..4 are the prefix (hi = 4); only cell 2 can go.
  PrefixSearch s;
  s.lo = 3;
  s.hi = 4;
  s.steps = 7;
  auto solvable = [&](int k, int32_t& steps) {
    std::vector<int> cells(order.begin(), order.begin() + k + 1);
    std::sort(cells.begin(), cells.end());
    steps = 50;
    return cells == std::vector<int>{0, 1, 3, 4};
  };
  DropPass(order, s, solvable);
  EXPECT_EQ(s.hi, 3);
  EXPECT_EQ(s.steps, 50);
  std::vector<int> prefix(order.begin(), order.begin() + 4);
  std::sort(prefix.begin(), prefix.end());
  EXPECT_EQ(prefix, (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(order[4], 2);  // the removed cell waits just behind the prefix
  EXPECT_EQ(order[5], 5);
}

TEST(PrefixSearch, Ranking) {
  // target, count, steps, best count, best steps -> better
  struct Case {
    uint8_t target;
    int32_t count, steps, bestCount, bestSteps;
    bool better;
  } cases[] = {
      {1, 20, 10, 21, 99, true},  {1, 21, 99, 21, 10, false}, {2, 20, 10, 25, 10, false},
      {2, 30, 11, 20, 10, true},  {2, 81, 1, 81, 0, true},    {2, 81, 0, 81, 0, false},
      {0, 20, 10, 21, 99, true},  {0, 21, 11, 21, 10, true},  {0, 21, 10, 21, 10, false},
      {0, 22, 99, 21, 10, false}, {7, 21, 11, 21, 10, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsBetterAttempt(c.target, c.count, c.steps, c.bestCount, c.bestSteps), c.better)
        << int(c.target) << " " << c.count << " " << c.steps;
}

class RecordingLabel : public ReducerProgress {
 public:
  void ShowBest(int32_t givens, int32_t steps) override { shown.push_back({givens, steps}); }
  std::vector<std::pair<int32_t, int32_t>> shown;
};

class Reducer : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine.GenerateSolutionGrid(grid)); }
  std::string PuzzleOf(const std::array<uint8_t, kCellCount>& order, int count) const {
    std::string s(81, '0');
    for (int j = 0; j < count; ++j) s[order[j]] = DigitChar(grid.Cells[order[j]]);
    return s;
  }
  GameState g;
  FakePlatform platform;
  TestEngine engine{g, platform, nullptr};
  TBoardRecord grid;
  RecordingLabel label;
};

TEST_F(Reducer, FindsASolvablePuzzleWithinItsTime) {
  platform.tickPerDispatch = 2;  // the 2000 ms pass in about a thousand dispatches
  std::array<uint8_t, kCellCount> order{};
  int32_t count = 0;
  engine.FindBestGivens(false, grid, order, count, &label);
  EXPECT_TRUE(g.TimedOut);
  EXPECT_FALSE(engine.TimeoutPending());
  EXPECT_GE(engine.LastReducerAttempts(), 1);
  std::array<uint8_t, kCellCount> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < kCellCount; ++i) ASSERT_EQ(sorted[i], i);
  ASSERT_LT(count, 40);
  ASSERT_GE(label.shown.size(), 2u);
  EXPECT_EQ(label.shown.front(), std::make_pair(81, 0));
  for (size_t i = 2; i < label.shown.size(); ++i)
    EXPECT_TRUE(label.shown[i].first < label.shown[i - 1].first ||
                (label.shown[i].first == label.shown[i - 1].first &&
                 label.shown[i].second > label.shown[i - 1].second));
  EXPECT_EQ(label.shown.back().first, count);

  // The givens solve by logic with the reported steps, and none of them can go.
  TBoardRecord p;
  ASSERT_TRUE(engine.SudokuToRecord(p, PuzzleOf(order, count), true));
  EXPECT_EQ(g.SolverSteps, label.shown.back().second);
  EXPECT_EQ(p.Cells, grid.Cells);
  for (int j = 0; j < count; ++j) {
    std::string fewer = PuzzleOf(order, count);
    fewer[order[j]] = '0';
    EXPECT_FALSE(engine.SudokuToRecord(p, fewer, true)) << j;
  }
}

TEST_F(Reducer, StoppedBeforeTheFirstAttemptReturnsTheIdentity) {
  platform.Post([&] { g.TimedOut = true; });
  std::array<uint8_t, kCellCount> order;
  order.fill(0);
  int32_t count = 0;
  engine.FindBestGivens(true, grid, order, count, &label);
  EXPECT_EQ(count, 81);
  for (int i = 0; i < kCellCount; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(label.shown, (std::vector<std::pair<int32_t, int32_t>>{{81, 0}}));
  EXPECT_EQ(engine.LastReducerAttempts(), 0);
}

TEST_F(Reducer, RunWithoutTimeLimitEndsWhenStopIsPressed) {
  int dispatches = 0;
  // Press Stop after a while: a message that re-posts itself until its turn comes.
  std::function<void()> press = [&] {
    if (++dispatches == 300) {
      g.TimedOut = true;
    } else {
      platform.Post(press);
    }
  };
  platform.Post(press);
  g.TimedOut = true;  // left over from an earlier run: cleared at the start
  const size_t timers = platform.startedTimers.size();
  std::array<uint8_t, kCellCount> order{};
  int32_t count = 0;
  engine.FindBestGivens(true, grid, order, count, &label);
  EXPECT_EQ(platform.startedTimers.size(), timers);
  EXPECT_GE(engine.LastReducerAttempts(), 1);
  EXPECT_LT(count, 81);
}

TEST_F(Reducer, MostStepsTarget) {
  g.OptimizeTarget = 2;
  platform.tickPerDispatch = 4;
  std::array<uint8_t, kCellCount> order{};
  int32_t count = 0;
  engine.FindBestGivens(false, grid, order, count, &label);
  ASSERT_GE(label.shown.size(), 2u);
  for (size_t i = 2; i < label.shown.size(); ++i)
    EXPECT_GT(label.shown[i].second, label.shown[i - 1].second);
  EXPECT_EQ(engine.LastReducerBestSteps(), label.shown.back().second);
}

// The logic solver against a brute-force solver on generated puzzles: it never places a wrong
// digit, and what it calls solved is a valid grid that keeps the givens.
class LogicAgainstBruteForce : public testing::TestWithParam<int> {};

TEST_P(LogicAgainstBruteForce, NeverWrongAndSolvedMeansSolved) {
  GameState g;
  FakePlatform platform;
  platform.rng.Seed(static_cast<uint64_t>(GetParam()) * 104729u);
  TestEngine engine{g, platform, nullptr};
  FastRandom rng(static_cast<uint64_t>(GetParam()));
  BruteForce brute;
  int solvedCount = 0, uniqueCount = 0;
  for (int n = 0; n < 100; ++n) {
    TBoardRecord grid;
    ASSERT_TRUE(engine.GenerateSolutionGrid(grid));
    // Half reduced to a minimal logic puzzle, half thinned out at random.
    std::array<uint8_t, kCellCount> order;
    for (int i = 0; i < kCellCount; ++i) order[i] = static_cast<uint8_t>(i);
    for (int i = kCellCount - 1; i > 0; --i) std::swap(order[i], order[rng.Below(i + 1)]);
    int givens;
    if (n % 2 == 0) {
      givens = ReduceAlongOrder(engine, grid, order);
    } else {
      givens = 20 + static_cast<int>(rng.Below(16));
    }
    TBoardRecord puzzle{};
    std::array<int, 81> digits{};
    for (int j = 0; j < givens; ++j) {
      puzzle.Cells[order[j]] = grid.Cells[order[j]];
      puzzle.Given.Set(order[j]);
      digits[order[j]] = DigitOfMask(grid.Cells[order[j]]);
    }
    const int solutions = brute.Count(digits);
    ASSERT_GE(solutions, 1);
    TBoardRecord b = puzzle;
    const bool solved = engine.SolveBoard(b);
    if (n % 2 == 0) {
      ASSERT_TRUE(solved);
    }
    if (solved) {
      ++solvedCount;
      ASSERT_TRUE(IsSolved(b));
      for (int i = 0; i < 81; ++i)
        if (puzzle.Given.Test(i)) {
          ASSERT_EQ(b.Cells[i], puzzle.Cells[i]);
        }
    }
    if (solutions == 1) {
      ++uniqueCount;
      for (int i = 0; i < 81; ++i) {
        const int d = DigitOfMask(b.Cells[i]);
        if (d >= 1) {
          ASSERT_EQ(d, brute.Solution()[i]) << "cell " << i << " puzzle " << n;
        }
        // Candidates left open still include the solution's digit.
        ASSERT_TRUE(b.Cells[i] & (1u << brute.Solution()[i])) << "cell " << i;
      }
    } else {
      ASSERT_FALSE(solved);  // logic alone cannot pick one of several solutions
    }
  }
  EXPECT_GE(solvedCount, 50);
  EXPECT_GE(uniqueCount, 50);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LogicAgainstBruteForce, testing::Range(1, 4));

// The whole solver loop against the plain reference, steps included.
TEST(SolverLoop, StepsMatchThePlainReference) {
  GameState g;
  FakePlatform platform;
  TestEngine engine{g, platform, nullptr};
  FastRandom rng(99);
  for (int n = 0; n < 150; ++n) {
    TBoardRecord grid;
    ASSERT_TRUE(engine.GenerateSolutionGrid(grid));
    TBoardRecord puzzle{};
    const int givens = 22 + static_cast<int>(rng.Below(20));
    for (int j = 0; j < givens; ++j) {
      const int cell = static_cast<int>(rng.Below(81));
      puzzle.Cells[cell] = grid.Cells[cell];
      puzzle.Given.Set(cell);
    }
    TBoardRecord b = puzzle;
    const bool solved = engine.SolveBoard(b);
    ReferenceSolver ref{puzzle};
    ASSERT_EQ(ref.Solve(), solved);
    ASSERT_EQ(ref.b.Cells, b.Cells);
    ASSERT_EQ(ref.steps, g.SolverSteps);
  }
}

// The same on boards whose clues contradict each other, so that the techniques empty cells,
// unmake digits or cycle until the step limit stops the run, and on odd clues (several
// candidates, none, stray bits). Also one message is pumped per completed pass that changed
// the board.
TEST(SolverLoop, ContradictionsMatchThePlainReference) {
  GameState g;
  FakePlatform platform;
  TestEngine engine{g, platform, nullptr};
  FastRandom rng(4242);
  std::vector<TBoardRecord> boards;
  // Boards that cycle until the step limit; on the last two the order of the changes of the
  // pass that reaches the limit decides which of them are made.
  for (std::string_view s :
       {"007300010040000000090548000009000000800900040000810000000003500904680080000030000",
        "030010706003304006590700018080150009600008007100007080918000004400000810026801000",
        "080004701000000500000800000006600908900200000000900000790010000003070010000060400"})
    boards.push_back(Puzzle(s));
  for (int n = 0; n < 150; ++n) {
    TBoardRecord grid;
    ASSERT_TRUE(engine.GenerateSolutionGrid(grid));
    TBoardRecord b{};
    auto clue = [&](int cell, CellMask m) {
      b.Cells[cell] = m;
      b.Given.Set(cell);
    };
    for (int j = 20 + static_cast<int>(rng.Below(20)); j > 0; --j) {
      const int cell = static_cast<int>(rng.Below(81));
      clue(cell, grid.Cells[cell]);
    }
    for (int j = static_cast<int>(rng.Below(4)); j > 0; --j)
      clue(static_cast<int>(rng.Below(81)), Bit(1 + static_cast<int>(rng.Below(9))));
    if (n % 8 == 0) clue(static_cast<int>(rng.Below(81)), static_cast<CellMask>(rng.Next()));
    if (n % 8 == 4) clue(static_cast<int>(rng.Below(81)), 0);
    boards.push_back(b);
  }
  for (const TBoardRecord& puzzle : boards) {
    TBoardRecord b = puzzle;
    const int triesBefore = platform.dispatchTries;
    const bool solved = engine.SolveBoard(b);
    ReferenceSolver ref{puzzle};
    ref.limit = kSilentStepLimit;
    ASSERT_EQ(ref.Solve(), solved);
    ASSERT_EQ(ref.b.Cells, b.Cells);
    ASSERT_EQ(ref.steps, g.SolverSteps);
    ASSERT_EQ(platform.dispatchTries - triesBefore, ref.changedPasses);
  }
}

}  // namespace
}  // namespace nb::test
