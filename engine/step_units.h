// The step units a change of a field counts: the puzzle's difficulty, the cap on automatic runs
// and the displayed step counter all follow this one rule.
#pragma once

#include <climits>
#include <cstdint>

#include "engine/board.h"

namespace nb {

// Step units of a change of a field from BEFORE to AFTER digits (0..9): a change that leaves one
// digit counts 1, any other the number of digits added or removed.
constexpr int StepUnits(int before, int after) {
  if (after == 1) return 1;
  return before > after ? before - after : after - before;
}
inline int StepDelta(CellMask before, CellMask after) {
  return StepUnits(CountDigits(before), CountDigits(after));
}
// StepDelta of the change from A to B, where B is A or a subset of it (none when it is A),
// written so that it compiles without branches: the silent run's cleaning pass takes three per
// changed cell.
inline int RemovalDelta(CellMask a, CellMask b) {
  const int pb = CountDigits(b), removed = CountDigits(a) - pb;
  const int units = pb == 1 ? 1 : removed;
  return removed > 0 ? units : 0;
}

// A + Delta (Delta >= 0), held at the largest value instead of wrapping.
inline int32_t SatAdd(int32_t a, int32_t delta) {
  return a > INT32_MAX - delta ? INT32_MAX : a + delta;
}

}  // namespace nb
