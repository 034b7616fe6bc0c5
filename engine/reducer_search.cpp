/*
 * Runs one reducer attempt along the caller's order with the engine's own SolveBoard, taking each
 * test's step count from the engine state's SolverSteps.
 */
#include "engine/reducer_search.h"

#include "engine/engine.h"

namespace nb {

int ReduceAlongOrder(Engine& engine, const TBoardRecord& grid,
                     std::array<uint8_t, kCellCount>& order) {
  auto test = [&](int k, int32_t& steps) {
    TBoardRecord rec{};
    for (int j = 0; j <= k; ++j) {
      rec.Cells[order[j]] = grid.Cells[order[j]];
      rec.Given.Set(order[j]);
    }
    const bool solved = engine.SolveBoard(rec);
    steps = engine.State().SolverSteps;
    return solved;
  };
  PrefixSearch search = BisectPrefix(test);
  DropPass(order, search, test);
  return search.hi + 1;
}

}  // namespace nb
