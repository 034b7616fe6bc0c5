// The fast passes of a silent run: the techniques' passes cell by cell where the result is that
// of the pass unit by unit, and cross-hatching in block bands.
#pragma once

#include "engine/silent_run.h"
#include "engine/techniques.h"

namespace nb {

void FastPass(SilentRun& run, AutoCleanTech& tech);
void FastPass(SilentRun& run, SeekUniqueTech& tech);
void FastPass(SilentRun& run, SeekUnmistakableTech& tech);
void FastPass(SilentRun& run, SameNumSetTech& tech);

// BenachbarteSpaltenZeilenDesBlocks on a silent record: passes until one changes nothing. True
// when a pass changed the record.
bool SilentCrossHatching(SilentRun& run);

}  // namespace nb
