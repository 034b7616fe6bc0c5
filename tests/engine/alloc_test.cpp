// The solver's passes and the reducer's attempts allocate nothing: counted by replacing the
// global allocation functions in this test program.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/puzzle_string.h"
#include "engine/random.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fake_platform.h"

namespace nb {
namespace {

TEST(Allocation, SolverGeneratorAndReducerAllocateNothing) {
  GameState g;
  test::FakePlatform platform;
  platform.tickPerDispatch = 1;  // the reducer's time-out comes while it pumps
  Engine engine(g, platform, nullptr);
  TBoardRecord puzzle;
  ASSERT_TRUE(SudokuToRecord(
      puzzle, "000000010400000000020000000000050407008000300001090000300400200050100000000806000"));

  const long before = test::AllocationCount();
  TBoardRecord b = puzzle;
  EXPECT_TRUE(engine.SolveBoard(b));
  TBoardRecord grid;
  EXPECT_TRUE(engine.GenerateSolutionGrid(grid));
  std::array<uint8_t, kCellCount> order;
  int32_t count = 0;
  engine.FindBestGivens(false, grid, order, count, nullptr);
  EXPECT_GE(engine.LastReducerAttempts(), 1);
  EXPECT_EQ(test::AllocationCount() - before, 0);
}

}  // namespace
}  // namespace nb
