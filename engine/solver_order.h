// The logic solver's techniques in the order it tries them, with what each one reads. After a
// technique that changed the board the solver starts again at the first; it ends when none of
// them changes anything. The shown run on the main board and the silent run both take the order
// from this table.
#pragma once

#include <cstddef>
#include <utility>

#include "engine/techniques.h"

namespace nb {

// Cross-hatching in block bands (BenachbarteSpaltenZeilenDesBlocks): passes over the whole
// board without a scope; the shown and the silent run each have their own.
struct CrossHatchingTech {};

// What a technique's pass depends on. A silent run skips a technique whose last pass changed
// nothing while nothing it reads has changed since: every change other than a new single digit
// only removes candidates, which gives a technique that reads only single digits no new work.
enum class SolverReads { SingleDigits, AllCandidates };

template <class Tech, SolverReads R>
struct SolverStep {
  using Technique = Tech;
  static constexpr SolverReads kReads = R;
};

template <class... Steps>
struct SolverSteps {
  static constexpr size_t kCount = sizeof...(Steps);
  // Calls run.template operator()<I, Step>() for each step in order until one returns true
  // (it changed the board); true when one did.
  template <class Run>
  static bool FirstThatChanges(Run&& run) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
      return (run.template operator()<I, Steps>() || ...);
    }
    (std::index_sequence_for<Steps...>{});
  }
};

using SolverOrder = SolverSteps<SolverStep<CrossHatchingTech, SolverReads::SingleDigits>,
                                SolverStep<AutoCleanTech, SolverReads::SingleDigits>,
                                SolverStep<SeekUniqueTech, SolverReads::AllCandidates>,
                                SolverStep<SeekUnmistakableTech, SolverReads::AllCandidates>,
                                SolverStep<SameNumSetTech, SolverReads::AllCandidates>>;

}  // namespace nb
