// The logic solver on a record that is not shown: the game around it, the main board and the
// stop flag of the engine's shown work stay as they are.
#pragma once

#include <cstdint>

#include "engine/game_state.h"
#include "engine/run_control.h"

namespace nb {

class SilentRun;

class SilentSolver {
 public:
  SilentSolver(GameState& state, RunControl& run) : g_(state), run_(run) {}

  // Fills every cell but the clues with all candidates and solves B as far as logic reaches;
  // True when B ends solved. Steps gets the run's step units, and so does SolverSteps unless
  // work on the main board is in progress (its count must not change under it).
  bool Solve(TBoardRecord& b, int32_t& steps);
  bool Solve(TBoardRecord& b) {
    int32_t steps = 0;
    return Solve(b, steps);
  }

 private:
  GameState& g_;
  RunControl& run_;
};

}  // namespace nb
