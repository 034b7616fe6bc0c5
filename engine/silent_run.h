// A silent run: the logic solver on a record of its own, with its own stop flag and step
// counter, so that nothing it does reaches the game around it. Nothing is shown or paced, and
// what the passes need of the record is kept up to date here instead of rebuilt per pass.
#pragma once

#include <cstdint>

#include "engine/board.h"
#include "engine/cell_bits.h"
#include "engine/run_control.h"
#include "engine/step_units.h"
#include "resources/text_ids.h"

namespace nb {

// A silent run that has made this many step units is cycling on a contradictory board: no
// consistent board needs more than 81 * 8 + 1.
constexpr int32_t kSilentStepLimit = 10000;

// What a silent run keeps up to date about its record, so that its passes need not rebuild it.
struct SummaryCache {
  // The unit summary, updated with every change that places a digit. Unmaking a single digit
  // (only contradictions do that) marks it for a rebuild.
  TUnitInfo info{};
  bool stale = true;
  // Per digit the cells that list it; the cells that hold a single digit; the clues.
  CellBits cand[10];
  CellBits singleCells;
  CellBits givenCells;
  // Cleaning bookkeeping. A completed cleaning pass leaves no cell without a single digit that
  // shares a candidate with a single digit of its units at the pass's start. Later changes only
  // remove candidates or place digits, so only the peers of the cells that became single since
  // (fresh) can give cleaning new work. Until the first pass every cell counts as fresh.
  CellBits fresh;
  bool allFresh = true;
  // Hidden singles: per unit the digits that one cell allows and none holds alone, as of the
  // last fast pass; the units changed since then are in dirtyUnits.
  uint16_t unique[kUnitCount] = {};
  uint32_t dirtyUnits = kAllUnits;

  // Everything from the record B, after it changed as a whole. The cells outside LOOK are
  // known to be no clues and to list every candidate.
  void Rebuild(const TBoardRecord& b, const CellBits& look = kAllCells);
  // The unit summary of B, the record kept here.
  TUnitInfo& Info(const TBoardRecord& b) {
    if (stale) {
      BuildUnitInfo(b, info);
      stale = false;
    }
    return info;
  }
};

class SilentRun {
 public:
  SilentRun(TBoardRecord& board, RunControl& run) : board_(board), run_(run) {}
  SilentRun(const SilentRun&) = delete;
  SilentRun& operator=(const SilentRun&) = delete;

  TBoardRecord& Board() { return board_; }
  std::array<CellMask, kCellCount>& Cells() { return board_.Cells; }
  RunControl& Run() { return run_; }
  SummaryCache& Summary() { return summary_; }
  bool Stopped() const { return stopped_; }
  int32_t Steps() const { return steps_; }
  // Changes so far, and changes from or to a single digit.
  uint32_t Writes() const { return writes_; }
  uint32_t Singles() const { return singles_; }

  void SetCell(int cell, CellMask value) {
    if (stopped_ || board_.Given.Test(cell)) return;
    const CellMask old = board_.Cells[cell];
    if (old == value) return;
    Commit(cell, old, value, StepDelta(old, value));
  }
  void PlaceDigit(int cell, int digit) { SetCell(cell, static_cast<CellMask>(1u << digit)); }
  void RemoveCandidates(int cell, CellMask mask) {
    SetCell(cell, static_cast<CellMask>(board_.Cells[cell] & ~mask));
  }
  void RemoveCandidate(int cell, int digit) {
    SetCell(cell, static_cast<CellMask>(board_.Cells[cell] & ~(1u << digit)));
  }

  // Stores a change the caller has checked (run not stopped, no clue, a new value) with the
  // step units it counts. A fast pass may merge the changes it makes to one cell into one
  // commit: the bookkeeping below depends only on the values before and after.
  void Commit(int cell, CellMask old, CellMask value, int delta) {
    board_.Cells[cell] = value;
    ++writes_;
    SummaryCache& sc = summary_;
    sc.dirtyUnits |= kUnitCells.unitsOf[cell];
    for (unsigned x = (old ^ value) & kAllCandidates; x; x &= x - 1)
      sc.cand[__builtin_ctz(x)].Flip(cell);
    const bool wasSingle = IsSingleDigit(old);
    const bool isSingle = IsSingleDigit(value);
    if (wasSingle || isSingle) {
      ++singles_;
      if (wasSingle != isSingle) sc.singleCells.Flip(cell);
      if (wasSingle) {
        sc.stale = true;
      } else if (!sc.stale) {
        AddToUnitInfo(sc.info, cell, value);
      }
      if (isSingle) sc.fresh.Add(cell);
    }
    AddSteps(delta);
  }
  // Counts a fast pass's changes that it stored itself.
  void CountWrites(uint32_t writes, uint32_t singles, int32_t steps) {
    writes_ += writes;
    singles_ += singles;
    AddSteps(steps);
  }
  void AddSteps(int32_t delta) {
    steps_ = SatAdd(steps_, delta);
    if (steps_ > kSilentStepLimit) stopped_ = true;
  }

  const TUnitInfo& UnitInfo(TUnitInfo&) { return summary_.Info(board_); }
  // The pass cleans every cell; what becomes single from here on is new to the next one.
  void BeginCleanPass() {
    summary_.fresh = CellBits{};
    summary_.allFresh = false;
  }
  void ShowText(TextId) {}
  // A pass may make its changes cell by cell instead of unit by unit when the result is the
  // same: nothing is shown, and the pass cannot reach the step limit on its way (one pass
  // changes each cell by at most nine step units).
  bool FastPassAllowed() const { return steps_ <= kSilentStepLimit - 9 * kCellCount; }

 private:
  TBoardRecord& board_;
  RunControl& run_;
  SummaryCache summary_;
  bool stopped_ = false;
  int32_t steps_ = 0;
  uint32_t writes_ = 0;
  uint32_t singles_ = 0;
};

}  // namespace nb
