/*
 * Finds small sets of givens for a solved grid. An attempt bisects for the shortest prefix of a
 * cell order that the silent solver can solve. It then rotates the order to drop more cells,
 * leaving the givens in its first hi + 1 entries. FindBestGivens repeats attempts on random orders
 * until TimedOut is set and keeps the best one, while ReduceAlongOrder runs a single attempt on
 * the caller's order.
 */
#include "engine/reducer.h"

namespace nb {
namespace {

constexpr uint32_t kReducerTimeoutMs = 2000;
// Messages dispatched at the start, after each improvement and after each attempt.
constexpr int32_t kPumpAtStart = 100;
constexpr int32_t kPumpAfterBest = 50;
constexpr int32_t kPumpAfterAttempt = 5;

}  // namespace

bool Reducer::TestPrefix(const std::array<uint8_t, kCellCount>& order, const TBoardRecord& solution,
                         int k, int32_t& steps) {
  TBoardRecord rec{};
  for (int j = 0; j <= k; ++j) {
    const int cell = order[j];
    rec.Cells[cell] = solution.Cells[cell];
    rec.Given.Set(cell);
  }
  return solver_.Solve(rec, steps);
}

PrefixSearch Reducer::Attempt(const TBoardRecord& solution,
                              std::array<uint8_t, kCellCount>& order) {
  auto test = [&](int k, int32_t& steps) { return TestPrefix(order, solution, k, steps); };
  PrefixSearch search = BisectPrefix(test);
  DropPass(order, search, test);
  return search;
}

int Reducer::ReduceAlongOrder(const TBoardRecord& grid, std::array<uint8_t, kCellCount>& order) {
  return Attempt(grid, order).hi + 1;
}

void Reducer::FindBestGivens(bool noTimeLimit, const TBoardRecord& solution,
                             std::array<uint8_t, kCellCount>& bestOrder, int32_t& bestCount,
                             ReducerProgress* label) {
  // A search stopped before its first attempt still hands back a permutation.
  for (int i = 0; i < kCellCount; ++i) bestOrder[i] = static_cast<uint8_t>(i);
  attempts_ = 0;
  bestSteps_ = 0;
  if (label) label->ShowBest(kCellCount, 0);
  if (noTimeLimit) {
    run_.StopTimeout();
    g_.TimedOut = false;
  } else {
    run_.StartTimeout(kReducerTimeoutMs);
  }
  run_.PumpMessages(kPumpAtStart);
  // An attempt replaces this starting point only if IsBetterAttempt ranks it higher; under target
  // 2 that takes more than zero steps.
  bestCount = kCellCount;
  int32_t bestSteps = 0;
  const uint8_t target = g_.OptimizeTarget;
  std::array<uint8_t, kCellCount> order;
  EnginePlatform& platform = run_.Platform();

  // The time-out sets TimedOut only while messages are dispatched, so the pumps in this loop are
  // what let it end.
  while (!g_.TimedOut) {
    // Random order: cell i goes into the (r + 1)-th free slot.
    std::array<uint8_t, kCellCount> freeSlots;
    for (int i = 0; i < kCellCount; ++i) freeSlots[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < kCellCount; ++i) {
      const int left = kCellCount - i;
      // Example: if cell 0 draws r = 5, order[5] = 0 and slot 5 leaves freeSlots; if cell 1 then
      // draws r = 5, freeSlots[5] is now 6, so order[6] = 1.
      const int r = static_cast<int>(platform.Random(static_cast<uint32_t>(left)));
      order[freeSlots[r]] = static_cast<uint8_t>(i);
      for (int j = r; j < left - 1; ++j) freeSlots[j] = freeSlots[j + 1];
    }

    const PrefixSearch search = Attempt(solution, order);
    ++attempts_;

    const int32_t count = search.hi + 1;
    if (IsBetterAttempt(target, count, search.steps, bestCount, bestSteps)) {
      bestCount = count;
      bestSteps = search.steps;
      bestOrder = order;
      bestSteps_ = bestSteps;
      if (label) label->ShowBest(bestCount, bestSteps);
      run_.PumpMessages(kPumpAfterBest);
    }
    run_.PumpMessages(kPumpAfterAttempt);
  }
  run_.StopTimeout();
}

}  // namespace nb
