#include "engine/silent_solver.h"

#include <array>
#include <climits>
#include <type_traits>

#include "engine/silent_passes.h"
#include "engine/silent_run.h"
#include "engine/solver_order.h"
#include "engine/techniques.h"

namespace nb {

void SummaryCache::Rebuild(const TBoardRecord& b, const CellBits& look) {
  info = TUnitInfo{};
  stale = false;
  CellBits rest;
  rest.w[0] = kAllCells.w[0] & ~look.w[0];
  rest.w[1] = kAllCells.w[1] & ~look.w[1];
  for (auto& c : cand) c = rest;
  singleCells = givenCells = CellBits{};
  look.ForEach([&](int i) {
    const CellMask m = b.Cells[i];
    if (b.Given.Test(i)) givenCells.Add(i);
    for (unsigned x = m & kAllCandidates; x; x &= x - 1) cand[__builtin_ctz(x)].Add(i);
    if (!IsSingleDigit(m)) return;
    singleCells.Add(i);
    AddToUnitInfo(info, i, m);
  });
  fresh = CellBits{};
  allFresh = true;
  dirtyUnits = kAllUnits;
}

namespace {

// The drivers of a silent run with the solver's scope: what Drive and
// BenachbarteSpaltenZeilenDesBlocks do with kSolverScope on a silent record, without the parts
// that only shown work needs.
template <typename Tech>
bool SilentDrive(SilentRun& run) {
  bool changed = false;
  Tech tech;
  while (!run.Stopped()) {
    const uint32_t writesBefore = run.Writes();
    if (run.FastPassAllowed()) {
      FastPass(run, tech);
    } else {
      tech.Prepare(run);
      for (int r = 0; r < 9; ++r) {
        if (run.Stopped()) return changed;
        tech.Unit(run, RowUnit(r));
      }
      for (int c = 0; c < 9; ++c) {
        if (run.Stopped()) return changed;
        tech.Unit(run, c);
      }
      for (int b = 0; b < 9; ++b) {
        if (run.Stopped()) return changed;
        tech.Unit(run, BlockUnit(b));
      }
    }
    if (run.Writes() == writesBefore) return changed;
    run.Run().ProcessMessageOrSleep(0);
    changed = true;
  }
  return changed;
}

template <class Tech>
bool SilentTechnique(SilentRun& run) {
  if constexpr (std::is_same_v<Tech, CrossHatchingTech>)
    return SilentCrossHatching(run);
  else
    return SilentDrive<Tech>(run);
}

// A silent run skips a technique that is known to find nothing: its last call ended with a
// pass that changed nothing, and the board has not changed since in anything that technique
// reads (SolverReads). Skipping is invisible: such a pass shows, counts and dispatches nothing
// in a silent run.
void SolverLoop(SilentRun& run) {
  std::array<uint32_t, SolverOrder::kCount> seen;
  seen.fill(UINT32_MAX);
  while (!run.Stopped()) {
    const bool changed = SolverOrder::FirstThatChanges([&]<size_t I, class Step>() {
      auto read = [&run] {
        return Step::kReads == SolverReads::SingleDigits ? run.Singles() : run.Writes();
      };
      if (seen[I] == read()) return false;
      const bool changedNow = SilentTechnique<typename Step::Technique>(run);
      seen[I] = read();
      return changedNow;
    });
    if (!changed) break;
  }
}

// SetFieldsTo1upto9 with all cells on a silent record, which also sets up the record's
// summary.
void Fill(SilentRun& run) {
  TBoardRecord& b = run.Board();
  bool changed = false;
  for (int i = 0; i < kCellCount; ++i) {
    const bool given = b.Given.Test(i);
    changed |= !given & (b.Cells[i] != kAllCandidates);
    b.Cells[i] = given ? b.Cells[i] : kAllCandidates;
  }
  // The whole filling is one step.
  if (changed) run.CountWrites(1, 1, 1);
  // All cells but the clues now list every candidate.
  CellBits clues;
  for (int k = 0; k < 11; ++k) clues.w[k >> 3] |= uint64_t{b.Given.bytes[k]} << (8 * (k & 7));
  clues = clues & kAllCells;
  run.Summary().Rebuild(b, clues);
}

}  // namespace

bool SilentSolver::Solve(TBoardRecord& b, int32_t& steps) {
  SilentRun run(b, run_);
  Fill(run);
  SolverLoop(run);
  steps = run.Steps();
  if (!run_.MainBoardBusy()) g_.SolverSteps = steps;
  // A run stopped by the step limit was cycling on a contradiction.
  if (run.Stopped()) return false;
  TUnitInfo scratch;
  return run.UnitInfo(scratch) == FullUnitInfo;
}

}  // namespace nb
