/*
 * Tests the engine's five techniques. ShownTechniques runs them on the sample puzzle, with all
 * empty cells filled and a recording window, to check which units a scope visits, how often each
 * status text appears and how a stop ends a run. Techniques and CrossHatching build small boards
 * on a hidden main board to pin single rules, the snapshot rule and step counts. AgainstReference
 * compares each technique with ReferenceSolver on random boards, and SolverTables checks the
 * engine's count tables, which index digits from 0.
 */
#include <gtest/gtest.h>

#include "tests/engine/fakes.h"
#include "tests/engine/reference_techniques.h"

namespace nb::test {
namespace {

constexpr std::string_view kSample =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";

// Gives every empty cell all candidates, leaving clues and entries as they are.
void FillEmpty(TBoardRecord& b) {
  for (auto& m : b.Cells)
    if (m == 0) m = kAllCandidates;
}

// Techniques on the shown board with a window: scope, status texts, stop.
class ShownTechniques : public testing::Test {
 protected:
  // No selection, so only scopes that cover whole kinds of units act.
  void SetUp() override {
    g.Board = Puzzle(kSample);
    FillEmpty(g.Board);
    g.SelIndex = -1;
  }
  // How often the window showed status text id.
  int Texts(int id) const { return window.Count(RecordingWindow::Fmt("Text(%d)", id)); }
  GameState g;
  FakePlatform platform;
  RecordingWindow window{g, platform};
  TestEngine engine{g, platform, &window};
};

// One pass shows texts 1040, 1041 and 1042 nine times each; a second call still changes the board,
// so the first did not repeat.
TEST_F(ShownTechniques, Scope71RunsExactlyOnePass) {
  EXPECT_TRUE(engine.AutoClean(kScopeEveryUnitOnce));
  EXPECT_EQ(Texts(1040), 9);
  EXPECT_EQ(Texts(1041), 9);
  EXPECT_EQ(Texts(1042), 9);
  // The pass left work for a second one.
  TBoardRecord after = g.Board;
  EXPECT_TRUE(engine.AutoClean(kScopeEveryUnitOnce));
  EXPECT_NE(after.Cells, g.Board.Cells);
}

// Each pass shows 1040 nine times, so dividing gives the pass count; the repeated run takes at
// least two passes, and on its result one pass finds nothing and the call returns false.
TEST_F(ShownTechniques, Scope199RepeatsUntilNothingChanges) {
  EXPECT_TRUE(engine.AutoClean(kSolverScope));
  const int passes = Texts(1040) / 9;
  EXPECT_GE(passes, 2);
  EXPECT_EQ(Texts(1041), passes * 9);
  window.log.clear();
  EXPECT_FALSE(engine.AutoClean(kSolverScope));
  EXPECT_EQ(Texts(1040), 9);  // one pass, no change
}

// Limited to one kind of unit, the repeat flag still gives a single pass of nine texts of that
// kind only; SetUp is called again so each case starts from the same board.
TEST_F(ShownTechniques, SingleKindScopesNeverRepeat) {
  const struct {
    TechniqueScope scope;
    int text;
  } cases[] = {{kScopeAllRows | kScopeRepeat, 1040},
               {kScopeAllColumns | kScopeRepeat, 1041},
               {kScopeAllBlocks | kScopeRepeat, 1042}};
  for (const auto& c : cases) {
    SetUp();
    window.log.clear();
    EXPECT_TRUE(engine.AutoClean(c.scope));
    EXPECT_EQ(Texts(c.text), 9) << int(c.scope);
    EXPECT_EQ(Texts(1040) + Texts(1041) + Texts(1042), 9) << int(c.scope);
  }
}

// Scopes that take the selected cell's units do nothing without a selection: no change and no
// window call.
TEST_F(ShownTechniques, SelectedUnitScopeWithoutSelectionDoesNothing) {
  const TBoardRecord before = g.Board;
  EXPECT_FALSE(engine.AutoClean(kScopeRows));
  EXPECT_FALSE(engine.SeekUniqueValues(kScopeRows | kScopeColumns | kScopeBlocks));
  EXPECT_EQ(g.Board, before);
  EXPECT_TRUE(window.Calls().empty());
}

TEST_F(ShownTechniques, ColumnScopeRunsOnlyTheSelectedColumn) {
  const TBoardRecord before = g.Board;
  // Column 4 through the centre cell; cells outside it must keep their values.
  g.SelIndex = CellIndex(4, 4);
  EXPECT_TRUE(engine.AutoClean(kScopeColumns));
  EXPECT_EQ(Texts(1041), 1);
  EXPECT_EQ(Texts(1040) + Texts(1042), 0);
  for (int i = 0; i < kCellCount; ++i)
    if (ColOf(i) != 4) {
      EXPECT_EQ(g.Board.Cells[i], before.Cells[i]) << i;
    }
}

TEST_F(ShownTechniques, StopDuringFirstPassReturnsFalse) {
  // The handler stops after the first change, so the run is false while that change stays on the
  // board.
  window.onAfterCellChange = [&] { engine.RequestStop(); };
  const TBoardRecord before = g.Board;
  EXPECT_FALSE(engine.AutoClean(kSolverScope));
  EXPECT_NE(g.Board, before);  // the change before the stop stays
  EXPECT_EQ(window.CountPrefix("AfterCellChange"), 1);
}

TEST_F(ShownTechniques, StopInALaterPassKeepsTheEarlierResult) {
  // Once a tenth 1040 text has been shown the second pass is under way; the stop cuts it, the
  // first pass's result stands, and fewer than two passes of block texts appear.
  window.onAfterCellChange = [&] {
    if (Texts(1040) > 9) engine.RequestStop();  // inside the second pass
  };
  EXPECT_TRUE(engine.AutoClean(kSolverScope));
  EXPECT_GE(Texts(1040), 10);
  EXPECT_LT(Texts(1042), 18);
}

TEST_F(ShownTechniques, BenachbarteWithoutResultShowsItsTextOnce) {
  // On an empty board the technique finds nothing and shows its text once, with no other call.
  g.Board = TBoardRecord{};
  EXPECT_FALSE(engine.BenachbarteSpaltenZeilenDesBlocks());
  EXPECT_EQ(Texts(1061), 1);
  EXPECT_EQ(window.Calls().size(), 1u);
}

// Techniques on a hidden main board (no window).
class Techniques : public testing::Test {
 protected:
  // No window is given and nothing is selected.
  void SetUp() override { g.SelIndex = -1; }
  // Fills row r from column 0 with the listed masks.
  void Row(int r, std::initializer_list<CellMask> masks) {
    int c = 0;
    for (CellMask m : masks) g.Board.Cells[CellIndex(c++, r)] = m;
  }
  CellMask At(int col, int row) const { return g.Board.Cells[CellIndex(col, row)]; }
  GameState g;
  FakePlatform platform;
  TestEngine engine{g, platform, nullptr};
};

TEST_F(Techniques, AutoCleanLeavesAnEmptyCellEmpty) {
  // Row 0 holds 1 to 8 and an empty cell: clearing placed digits from 0 changes nothing, so the
  // result is false.
  Row(0, {Bit(1), Bit(2), Bit(3), Bit(4), Bit(5), Bit(6), Bit(7), Bit(8), 0});
  EXPECT_FALSE(engine.AutoClean(kScopeAllRows));
  EXPECT_EQ(At(8, 0), 0);
}

TEST_F(Techniques, AutoCleanTurnsTheLastCandidateIntoADigit) {
  // Clearing 1 to 8 from the full cell leaves 9, which costs one step.
  Row(0, {Bit(1), Bit(2), Bit(3), Bit(4), Bit(5), Bit(6), Bit(7), Bit(8), kAllCandidates});
  EXPECT_TRUE(engine.AutoClean(kScopeAllRows));
  EXPECT_EQ(At(8, 0), Bit(9));
  EXPECT_EQ(g.SolverSteps, 1);
}

// Decisions come from the pass's snapshot: a digit that appears during the pass cleans its other
// units only in the next pass.
TEST_F(Techniques, SnapshotRuleDefersNewDigitsToTheNextPass) {
  g.Board.Cells[CellIndex(0, 0)] = Bit(1);
  g.Board.Cells[CellIndex(1, 0)] = Mask({1, 2});
  g.Board.Cells[CellIndex(1, 5)] = Mask({2, 3});
  // The row pass turns (1,0) into 2; column 1 comes later in the same pass but works from the
  // pass's start, when 2 was not yet placed.
  EXPECT_TRUE(engine.AutoClean(kScopeEveryUnitOnce));
  EXPECT_EQ(At(1, 0), Bit(2));
  EXPECT_EQ(At(1, 5), Mask({2, 3}));
  EXPECT_TRUE(engine.AutoClean(kScopeEveryUnitOnce));
  EXPECT_EQ(At(1, 5), Bit(3));
}

TEST_F(Techniques, SeekUniqueValuesPlacesTheOnlyPossibleCellOfABlock) {
  // In block 4 only position 7 holds 6, so it becomes 6.
  for (int p = 0; p < 9; ++p) g.Board.Cells[CellOfBlockPos(4, p)] = Mask({1, 2, 3});
  g.Board.Cells[CellOfBlockPos(4, 7)] = Mask({1, 6, 9});
  EXPECT_TRUE(engine.SeekUniqueValues(kScopeAllBlocks));
  EXPECT_EQ(g.Board.Cells[CellOfBlockPos(4, 7)], Bit(6));
}

TEST_F(Techniques, SeekUniqueValuesIgnoresADigitAlreadyPlaced) {
  for (int p = 0; p < 9; ++p) g.Board.Cells[CellOfBlockPos(4, p)] = Mask({1, 2, 3});
  // The only 6 in the block is already placed at position 0, so there is nothing to place.
  g.Board.Cells[CellOfBlockPos(4, 0)] = Bit(6);
  EXPECT_FALSE(engine.SeekUniqueValues(kScopeAllBlocks));
}

TEST_F(Techniques, LineInBlockRemovesFromTheRestOfTheBlock) {
  // Row 0 keeps 4 only in columns 0 and 1, both in block 0, so 4 leaves block 0's other two rows;
  // 5 and 6 each lie in one cell and do nothing.
  for (auto& m : g.Board.Cells) m = kAllCandidates;
  for (int c = 0; c < 9; ++c) g.Board.Cells[CellIndex(c, 0)] = Mask({1, 2, 3});
  g.Board.Cells[CellIndex(0, 0)] = Mask({4, 5});
  g.Board.Cells[CellIndex(1, 0)] = Mask({4, 6});
  EXPECT_TRUE(engine.SeekUnmistakableValuesIn3x3Group(kScopeAllRows));
  for (int p = 3; p < 9; ++p)
    EXPECT_EQ(g.Board.Cells[CellOfBlockPos(0, p)], kAllCandidates & ~Bit(4));
  EXPECT_EQ(g.Board.Cells[CellOfBlockPos(1, 4)], kAllCandidates);  // other blocks untouched
}

TEST_F(Techniques, LineInBlockNeedsTwoCells) {
  for (auto& m : g.Board.Cells) m = kAllCandidates;
  for (int c = 0; c < 9; ++c) g.Board.Cells[CellIndex(c, 0)] = Mask({1, 2, 3});
  // With 4 in a single cell of the row, no line-in-block rule applies.
  g.Board.Cells[CellIndex(0, 0)] = Mask({4, 5});
  EXPECT_FALSE(engine.SeekUnmistakableValuesIn3x3Group(kScopeAllRows));
}

TEST_F(Techniques, BlockColumnRemovesFromTheRestOfTheColumn) {
  for (auto& m : g.Board.Cells) m = kAllCandidates;
  // Block 4 keeps 7 only in column 5, rows 3 and 5, so 7 leaves column 5 in the other six rows;
  // column 4 stays full.
  for (int p = 0; p < 9; ++p) g.Board.Cells[CellOfBlockPos(4, p)] = Mask({1, 2});
  g.Board.Cells[CellIndex(5, 3)] = Mask({1, 7});
  g.Board.Cells[CellIndex(5, 5)] = Mask({2, 7});
  EXPECT_TRUE(engine.SeekUnmistakableValuesIn3x3Group(kScopeAllBlocks));
  for (int r = 0; r < 9; ++r) {
    if (r >= 3 && r <= 5) continue;
    EXPECT_EQ(At(5, r), kAllCandidates & ~Bit(7)) << r;
    EXPECT_EQ(At(4, r), kAllCandidates) << r;
  }
}

TEST_F(Techniques, SameNumSetPairInAColumn) {
  // The pair {2,8} in rows 1 and 6 of column 3 takes both digits from the other seven cells: 7 × 2
  // = 14 steps.
  for (int r = 0; r < 9; ++r) g.Board.Cells[CellIndex(3, r)] = kAllCandidates;
  g.Board.Cells[CellIndex(3, 1)] = Mask({2, 8});
  g.Board.Cells[CellIndex(3, 6)] = Mask({2, 8});
  EXPECT_TRUE(engine.SameNumSetInDiffFields(kScopeAllColumns));
  for (int r = 0; r < 9; ++r)
    if (r != 1 && r != 6) {
      EXPECT_EQ(At(3, r), kAllCandidates & ~Mask({2, 8}));
    }
  EXPECT_EQ(g.SolverSteps, 14);
}

TEST_F(Techniques, SameNumSetTripleInABlockEmptiesMatchingSingles) {
  // The triple {1,4,6} at positions 0, 4 and 8 clears its digits from the rest of block 8: the
  // single 4 at position 1 ends empty and each {1,4,6,9} cell ends as 9.
  for (int p = 0; p < 9; ++p) g.Board.Cells[CellOfBlockPos(8, p)] = Mask({1, 4, 6, 9});
  for (int p : {0, 4, 8}) g.Board.Cells[CellOfBlockPos(8, p)] = Mask({1, 4, 6});
  g.Board.Cells[CellOfBlockPos(8, 1)] = Bit(4);
  EXPECT_TRUE(engine.SameNumSetInDiffFields(kScopeAllBlocks));
  EXPECT_EQ(g.Board.Cells[CellOfBlockPos(8, 1)], 0);
  EXPECT_EQ(g.Board.Cells[CellOfBlockPos(8, 2)], Bit(9));
}

TEST_F(Techniques, SameNumSetNeedsIdenticalMasks) {
  // No two of these masks are equal, so no set forms; after the change {2,8} stands alone as well.
  for (int c = 0; c < 9; ++c) g.Board.Cells[CellIndex(c, 2)] = kAllCandidates;
  g.Board.Cells[CellIndex(0, 2)] = Mask({3, 5});
  g.Board.Cells[CellIndex(1, 2)] = Mask({3, 7});
  g.Board.Cells[CellIndex(2, 2)] = Mask({5, 7});
  EXPECT_FALSE(engine.SameNumSetInDiffFields(kScopeAllRows));
  g.Board.Cells[CellIndex(1, 2)] = Mask({2, 8});
  EXPECT_FALSE(engine.SameNumSetInDiffFields(kScopeAllRows));  // one pair cell alone
}

// Cross-hatching: 5 in rows 0 and 1 outside block 0 forces it into row 2 of block 0.
class CrossHatching : public Techniques {
 protected:
  // 5 sits in row 0 (block 1) and row 1 (block 2), so in block 0 it must go in row 2, where
  // columns 1 and 2 are already filled.
  void SetUp() override {
    Techniques::SetUp();
    g.Board.Cells[CellIndex(3, 0)] = Bit(5);
    g.Board.Cells[CellIndex(6, 1)] = Bit(5);
    g.Board.Cells[CellIndex(1, 2)] = Bit(1);
    g.Board.Cells[CellIndex(2, 2)] = Bit(2);
  }
};

TEST_F(CrossHatching, PlacesIntoAnEmptyCell) {
  EXPECT_TRUE(engine.BenachbarteSpaltenZeilenDesBlocks());
  EXPECT_EQ(At(0, 2), Bit(5));
}

TEST_F(CrossHatching, PlacesIntoACellWhateverItsCandidates) {
  // Candidates {3,4} without 5 are overwritten.
  g.Board.Cells[CellIndex(0, 2)] = Mask({3, 4});
  EXPECT_TRUE(engine.BenachbarteSpaltenZeilenDesBlocks());
  EXPECT_EQ(At(0, 2), Bit(5));
}

TEST_F(CrossHatching, TwoQualifyingDigitsPlaceNothing) {
  // 7 now qualifies too, so the row test has two digits and places nothing.
  g.Board.Cells[CellIndex(4, 0)] = Bit(7);
  g.Board.Cells[CellIndex(7, 1)] = Bit(7);
  EXPECT_FALSE(engine.BenachbarteSpaltenZeilenDesBlocks());
  EXPECT_EQ(At(0, 2), 0);
}

TEST_F(CrossHatching, ColumnHoldingTheDigitExcludesIt) {
  // Column 1 loses its placed cell in row 2 but holds 5 in row 7, which rules it out as well;
  // (1,2) stays empty.
  g.Board.Cells[CellIndex(1, 2)] = 0;
  g.Board.Cells[CellIndex(1, 7)] = Bit(5);
  EXPECT_TRUE(engine.BenachbarteSpaltenZeilenDesBlocks());
  EXPECT_EQ(At(0, 2), Bit(5));
  EXPECT_EQ(At(1, 2), 0);
}

TEST_F(CrossHatching, RowPlacementEnablesAColumnTestInTheNextPass) {
  // First pass: the row test puts 5 at (0,2). Second pass: columns 0 and 1 now hold 5, block 6
  // lacks it, and column 2 is placed in rows 7 and 8, so 5 goes to (2,6). A third pass finds
  // nothing. A plain Engine with its own recording window counts the texts.
  g.Board.Cells[CellIndex(1, 4)] = Bit(5);
  g.Board.Cells[CellIndex(2, 7)] = Bit(3);
  g.Board.Cells[CellIndex(2, 8)] = Bit(4);
  FakePlatform p;
  RecordingWindow w{g, p};
  Engine shown{g, p, &w};
  EXPECT_TRUE(shown.BenachbarteSpaltenZeilenDesBlocks());
  EXPECT_EQ(At(0, 2), Bit(5));
  EXPECT_EQ(At(2, 6), Bit(5));
  EXPECT_EQ(w.Count("Text(1061)"), 3);  // placement, placement, nothing
}

// The bit-parallel techniques against the plainly written rules, on many random boards with
// candidates, consistent or not: same cells, same step counts.
class AgainstReference : public testing::TestWithParam<int> {};

TEST_P(AgainstReference, SameCellsAndSteps) {
  GameState g;
  FakePlatform platform;
  // The engine's random source is seeded from the test parameter.
  platform.rng.Seed(static_cast<uint64_t>(GetParam()));
  TestEngine engine{g, platform, nullptr};
  // A second generator, seeded differently, decides what each cell gets.
  FastRandom rng(static_cast<uint64_t>(GetParam()) * 7919u);
  for (int round = 0; round < 60; ++round) {
    TBoardRecord grid;
    ASSERT_TRUE(engine.GenerateSolutionGrid(grid));
    TBoardRecord b;
    for (int i = 0; i < kCellCount; ++i) {
      // Of ten outcomes, 0 gives the solution digit as a clue, 1 and 2 the digit as an entry, 3 to
      // 8 the digit plus random candidates, and 9 a random mask that may lack the digit or be
      // empty.
      const uint32_t kind = rng.Below(10);
      if (kind < 3) {
        b.Cells[i] = grid.Cells[i];
        if (kind == 0) b.Given.Set(i);
      } else if (kind < 9) {
        b.Cells[i] = static_cast<CellMask>(grid.Cells[i] | (rng.Next() & kAllCandidates));
      } else {
        b.Cells[i] = static_cast<CellMask>(rng.Next() & kAllCandidates);
      }
    }
    for (int tech = 0; tech < 5; ++tech) {
      for (TechniqueScope scope : {kScopeEveryUnitOnce, kSolverScope}) {
        // Engine and reference start each case from the same board and zero steps; the reference
        // runs without a limit.
        g.Board = b;
        g.SolverSteps = 0;
        ReferenceSolver ref{b};
        bool got = false, want = false;
        auto run = [&](bool (ReferenceSolver::*pass)()) {
          // Scope 199 is compared with Repeat, the other scope with a single pass.
          want = scope == 199 ? ref.Repeat(pass) : (ref.*pass)();
        };
        switch (tech) {
          case 0:
            got = engine.AutoClean(scope);
            run(&ReferenceSolver::AutoCleanPass);
            break;
          case 1:
            got = engine.SeekUniqueValues(scope);
            run(&ReferenceSolver::SeekUniquePass);
            break;
          case 2:
            got = engine.SeekUnmistakableValuesIn3x3Group(scope);
            run(&ReferenceSolver::SeekUnmistakablePass);
            break;
          case 3:
            got = engine.SameNumSetInDiffFields(scope);
            run(&ReferenceSolver::SameNumSetPass);
            break;
          default:
            // Cross-hatching is compared only in scope 199; continue moves on to the next scope.
            if (scope != 199) continue;
            got = engine.BenachbarteSpaltenZeilenDesBlocks();
            want = ref.Repeat(&ReferenceSolver::BenachbartePass);
        }
        // The result, every cell and the step count must all match.
        ASSERT_EQ(got, want) << "technique " << tech << " scope " << int(scope);
        ASSERT_EQ(g.Board.Cells, ref.b.Cells) << "technique " << tech << " scope " << int(scope);
        ASSERT_EQ(g.SolverSteps, ref.steps) << "technique " << tech << " scope " << int(scope);
      }
    }
  }
}

// Seeds 1 to 5, 60 boards each.
INSTANTIATE_TEST_SUITE_P(Seeds, AgainstReference, testing::Range(1, 6));

// The count tables in their reference form.
TEST(SolverTables, EmptyBoardGivesZeros) {
  GameState g;
  FakePlatform platform;
  TestEngine engine{g, platform, nullptr};
  // Engine tables index digits 0 to 8, unlike the reference's 1 to 9.
  UnitCandidateCounts uc;
  BlockLineCounts bl;
  engine.CountUnitCandidates(uc);
  engine.CountBlockLines(bl);
  EXPECT_EQ(uc, UnitCandidateCounts{});
  EXPECT_EQ(bl, BlockLineCounts{});
  // With all counts zero no flag is set.
  engine.MakeHiddenSingleFlags(uc);
  EXPECT_EQ(uc, UnitCandidateCounts{});
}

TEST(SolverTables, CountsAndHiddenSingleFlags) {
  GameState g;
  FakePlatform platform;
  TestEngine engine{g, platform, nullptr};
  // Unit 11 is row 2.
  const int row = 9 + 2;
  g.Board.Cells[CellIndex(0, 2)] = Bit(4);        // 4 placed
  g.Board.Cells[CellIndex(5, 2)] = Mask({4, 7});  // and still a candidate
  g.Board.Cells[CellIndex(6, 2)] = Mask({3, 8});  // 3 once, not placed
  g.Board.Cells[CellIndex(4, 4)] = kAllCandidates;
  UnitCandidateCounts uc;
  engine.CountUnitCandidates(uc);
  // 4 appears in two cells of row 2, 3 in one.
  EXPECT_EQ(uc[row][3], 2);
  EXPECT_EQ(uc[row][2], 1);
  for (int d = 0; d < 9; ++d) {
    EXPECT_EQ(uc[4][d], 1);       // column 4
    EXPECT_EQ(uc[9 + 4][d], 1);   // row 4
    EXPECT_EQ(uc[18 + 4][d], 1);  // block 4
  }
  BlockLineCounts bl;
  engine.CountBlockLines(bl);
  // The full cell at (4,4) lies in block 4's middle column and middle row.
  EXPECT_EQ(bl[4][1][0], 1);      // block 4, its middle column
  EXPECT_EQ(bl[4][3 + 1][8], 1);  // block 4, its middle row
  // A flag stays 1 only for a digit in exactly one cell of the unit that is not placed: 3 and 7
  // yes, 4 no.
  engine.MakeHiddenSingleFlags(uc);
  EXPECT_EQ(uc[row][2], 1);  // 3: one cell, not placed
  EXPECT_EQ(uc[row][3], 0);  // 4: placed
  EXPECT_EQ(uc[row][6], 1);  // 7: one cell

  // With 4 placed alone its count is 1, yet its flag becomes 0 because it is placed.
  g.Board = TBoardRecord{};
  g.Board.Cells[CellIndex(0, 2)] = Bit(4);
  engine.CountUnitCandidates(uc);
  EXPECT_EQ(uc[row][3], 1);
  engine.MakeHiddenSingleFlags(uc);
  EXPECT_EQ(uc[row][3], 0);
}

}  // namespace
}  // namespace nb::test
