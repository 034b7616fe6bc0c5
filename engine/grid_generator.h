// The grid generator: a random complete grid, built by placing digits and displacing the ones
// that stand in the way.
#pragma once

#include "engine/game_state.h"
#include "engine/run_control.h"

namespace nb {

// Fills Board with a random complete grid; False (and TimedOut set) when 1000 ms pass first.
// Seeds the random generator from the clock and dispatches no messages.
bool GenerateSolutionGrid(TBoardRecord& board, GameState& state, RunControl& run);

}  // namespace nb
