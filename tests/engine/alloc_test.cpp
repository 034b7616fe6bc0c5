// The solver's passes and the reducer's attempts allocate nothing: counted by replacing the
// global allocation functions in this test program.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/puzzle_string.h"
#include "engine/random.h"
#include "tests/support/allocation_counter.h"

namespace nb {
namespace {

// A platform that itself allocates nothing: the clock moves on at every dispatch.
class StubPlatform : public EnginePlatform {
 public:
  bool DispatchOneMessage() override {
    ++now_;
    if (id_ && now_ - start_ >= period_) {
      auto cb = cb_;
      start_ = now_;
      cb(ctx_);
      return true;
    }
    return false;
  }
  uint32_t TickCount() override { return now_; }
  void Sleep(uint32_t ms) override { now_ += ms; }
  uint32_t StartTimer(uint32_t period, TimerCallback cb, void* ctx) override {
    period_ = period;
    cb_ = cb;
    ctx_ = ctx;
    start_ = now_;
    return id_ = 7;
  }
  void StopTimer(uint32_t) override { id_ = 0; }
  void Randomize() override {}
  uint32_t Random(uint32_t n) override { return rng_.Below(n); }

 private:
  uint32_t now_ = 0, start_ = 0, period_ = 0, id_ = 0;
  TimerCallback cb_ = nullptr;
  void* ctx_ = nullptr;
  FastRandom rng_{5};
};

TEST(Allocation, SolverGeneratorAndReducerAllocateNothing) {
  GameState g;
  StubPlatform platform;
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
