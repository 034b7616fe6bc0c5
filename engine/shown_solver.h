// The engine's work on the main board: the techniques with their scopes, cross-hatching, the
// candidate filling and the logic solver's shown run, all through the main board's write path.
#pragma once

#include <cstdint>

#include "engine/write_path.h"

namespace nb {

// Drivers: True when a completed pass changed the board.
bool AutoClean(ShownRun& run, TechniqueScope scope);
bool SeekUniqueValues(ShownRun& run, TechniqueScope scope);
bool SeekUnmistakableValuesIn3x3Group(ShownRun& run, TechniqueScope scope);
bool SameNumSetInDiffFields(ShownRun& run, TechniqueScope scope);
bool BenachbarteSpaltenZeilenDesBlocks(ShownRun& run);

// Fills cells with all candidates (a FillMode; any other value fills like kFillEmptyCells and
// shows no text). True when a cell changed; the whole filling counts one step.
bool SetFieldsTo1upto9(ShownRun& run, uint8_t mode);

// The logic solver on the main board, shown and paced: fills the empty cells and runs the
// techniques until none changes anything or a stop is requested. True when the board ends
// solved.
bool SolveMainBoard(ShownRun& run);

}  // namespace nb
