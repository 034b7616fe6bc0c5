// The cell write path: the step units a change counts, and the writes of the engine's work on
// the main board, which are paced, shown, counted and recorded while ShowSteps is set.
#pragma once

#include <climits>
#include <cstdint>

#include "engine/board.h"
#include "engine/game_state.h"
#include "engine/interfaces.h"
#include "engine/run_control.h"

namespace nb {

// More step units than this in automatic mode stop the run.
constexpr int32_t kAutoStepCap = 999;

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

inline int32_t SatAdd(int32_t a, int32_t delta) {
  return a > INT32_MAX - delta ? INT32_MAX : a + delta;
}

// The engine's work on the main board: its writes, its stop flag, its status texts. The
// techniques see the same operations here as on a silent run (silent_run.h).
class ShownRun {
 public:
  // Window may be null: the engine then never calls a shown board's call-backs (a tool or a
  // test without a window); AutoMode reads False.
  ShownRun(GameState& state, RunControl& run, MainWindowCallbacks* window)
      : g_(state), run_(run), window_(window) {}

  GameState& State() { return g_; }
  RunControl& Run() { return run_; }
  MainWindowCallbacks* Window() { return window_; }
  void SetWindow(MainWindowCallbacks* window) { window_ = window; }

  std::array<CellMask, kCellCount>& Cells() { return g_.Board.Cells; }
  const TBoardRecord& Board() const { return g_.Board; }
  bool Stopped() const { return run_.IsStopped(); }
  // Changes are shown: ShowSteps is set and there is a window.
  bool Showing() const { return g_.ShowSteps && window_; }

  void SetCell(int cell, CellMask value);
  void PlaceDigit(int cell, int digit) { SetCell(cell, static_cast<CellMask>(1u << digit)); }
  void RemoveCandidates(int cell, CellMask mask) {
    SetCell(cell, static_cast<CellMask>(g_.Board.Cells[cell] & ~mask));
  }
  void RemoveCandidate(int cell, int digit) {
    SetCell(cell, static_cast<CellMask>(g_.Board.Cells[cell] & ~(1u << digit)));
  }

  // The unit summary of the board as it is now.
  const TUnitInfo& UnitInfo(TUnitInfo& scratch) const {
    BuildUnitInfo(g_.Board, scratch);
    return scratch;
  }
  // A cleaning pass starts; only a silent run keeps books on it.
  void BeginCleanPass() {}
  // Shows status text Id while changes are shown.
  void ShowText(int32_t id) {
    if (Showing()) window_->StateShowLastActionId(id);
  }

 private:
  GameState& g_;
  RunControl& run_;
  MainWindowCallbacks* window_;
};

}  // namespace nb
