// The puzzle reducer: the smallest set of givens of a solved grid that logic still solves, by
// random orders of the cells and the two searches of reducer_search.h.
#pragma once

#include <array>
#include <cstdint>

#include "engine/game_state.h"
#include "engine/interfaces.h"
#include "engine/reducer_search.h"
#include "engine/run_control.h"
#include "engine/silent_solver.h"

namespace nb {

class Reducer {
 public:
  Reducer(GameState& state, RunControl& run, SilentSolver& solver)
      : g_(state), run_(run), solver_(solver) {}

  // Attempts until the 2000 ms time-out (or, with NoTimeLimit, until TimedOut is set by
  // someone else); BestOrder[0..BestCount-1] are the givens of the best attempt under
  // OptimizeTarget. Label shows each improvement.
  void FindBestGivens(bool noTimeLimit, const TBoardRecord& solution,
                      std::array<uint8_t, kCellCount>& bestOrder, int32_t& bestCount,
                      ReducerProgress* label);
  // One attempt along Order, a permutation of the cells of the solved Grid: afterwards
  // Order[0..n-1] are the givens of a puzzle that logic solves; n is returned.
  int ReduceAlongOrder(const TBoardRecord& grid, std::array<uint8_t, kCellCount>& order);

  // Attempts completed by the last FindBestGivens call, and its best step count.
  int32_t LastAttempts() const { return attempts_; }
  int32_t LastBestSteps() const { return bestSteps_; }

 private:
  // The bisection and the drop pass along Order.
  PrefixSearch Attempt(const TBoardRecord& solution, std::array<uint8_t, kCellCount>& order);
  // Whether the prefix Order[0..k] of Solution's cells, as givens, is solvable by logic; Steps
  // gets the solver's step count.
  bool TestPrefix(const std::array<uint8_t, kCellCount>& order, const TBoardRecord& solution, int k,
                  int32_t& steps);

  GameState& g_;
  RunControl& run_;
  SilentSolver& solver_;
  int32_t attempts_ = 0;
  int32_t bestSteps_ = 0;
};

}  // namespace nb
