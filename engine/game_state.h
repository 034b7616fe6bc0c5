// The shared game state: every variable of the game that more than one unit reads or writes.
// The program holds one instance for its whole run; every test makes its own.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace nb {

struct GameState {
  uint8_t OptimizeTarget = 0;  // reducer ranking: 0 both, 1 fewest givens, 2 most steps
  TBoardRecord Board;          // the main, shown board
  uint32_t StepDelayMs = 0;
  int32_t StepCount = 0;
  int32_t SelIndex = 0;
  int32_t AutoSteps = 0;
  bool ShowSteps = true;  // on from the start, so the first game's texts show
  bool TimedOut = false;
  bool SingleStep = false;
  int32_t SolverSteps = 0;
};

}  // namespace nb
