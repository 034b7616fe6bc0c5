// The two searches of one reducer attempt, apart from the solver so that their order of tests
// can be checked on its own. Test(k, steps) says whether the prefix Order[0..k] is solvable and,
// when it is, gives the solver's step count. The reducer (reducer.h) runs both with the logic
// solver.
#pragma once

#include <array>
#include <cstdint>

#include "engine/types.h"

namespace nb {

struct PrefixSearch {
  int lo = 0;
  int hi = 80;
  int32_t steps = 0;  // steps of the prefix Order[0..hi]; the full grid needs none
};

// Shortest solvable prefix by bisection; the first test is always the 26-cell prefix.
template <typename Test>
PrefixSearch BisectPrefix(Test&& test) {
  PrefixSearch s;
  int k = 25;
  for (;;) {
    int32_t steps = 0;
    if (test(k, steps)) {
      s.hi = k;
      s.steps = steps;
    } else {
      s.lo = k;
    }
    if (s.lo + 1 == s.hi) break;
    k = (s.lo + s.hi) / 2;
  }
  return s;
}

// Tries every cell of the prefix once more for removal, lo + 1 rotations in all.
template <typename Test>
void DropPass(std::array<uint8_t, kCellCount>& order, PrefixSearch& s, Test&& test) {
  const int rounds = s.lo + 1;
  for (int n = 0; n < rounds; ++n) {
    uint8_t first = order[0];
    for (int j = 0; j < s.hi; ++j) order[j] = order[j + 1];
    order[s.hi] = first;
    int32_t steps = 0;
    while (test(s.hi - 1, steps)) {
      --s.hi;
      s.steps = steps;
    }
  }
}

// Ranking of attempts: 1 fewest givens, 2 most steps, anything else both (fewer givens, or as
// many with more steps). Ties keep the earlier best.
inline bool IsBetterAttempt(uint8_t target, int32_t count, int32_t steps, int32_t bestCount,
                            int32_t bestSteps) {
  if (target == 1) return count < bestCount;
  if (target == 2) return steps > bestSteps;
  return count < bestCount || (count == bestCount && steps > bestSteps);
}

}  // namespace nb
