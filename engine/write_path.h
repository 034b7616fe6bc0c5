// The cell write path of the engine's work on the main board: its changes are counted, and
// paced, shown and recorded while ShowSteps is set.
#pragma once

#include <cstdint>

#include "engine/board.h"
#include "engine/game_state.h"
#include "engine/interfaces.h"
#include "engine/run_control.h"
#include "engine/step_units.h"

namespace nb {

// More step units than this in automatic mode stop the run.
constexpr int32_t kAutoStepCap = 999;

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
  void ShowText(TextId id) {
    if (Showing()) window_->StateShowLastActionId(id);
  }

 private:
  GameState& g_;
  RunControl& run_;
  MainWindowCallbacks* window_;
};

}  // namespace nb
