/*
 * Writes one main-board cell: the busy scope is held throughout, stopped runs, clues and unchanged
 * values are dropped, step units go to both counters, and past the automatic cap the run is
 * stopped. While showing, the cell is selected, then repainted, with the delay split around that.
 */
#include "engine/write_path.h"

namespace nb {

void ShownRun::SetCell(int cell, CellMask value) {
  RunControl::MainBoardScope busy(run_);
  TBoardRecord& b = g_.Board;
  const CellMask old = b.Cells[cell];
  if (run_.IsStopped()) return;
  if (b.Given.Test(cell)) return;
  if (!SwapCell(b.Cells[cell], value)) return;
  const int before = CountDigits(old);
  const int after = CountDigits(value);
  // From nine candidates to one digit counts 1, and from nine to seven counts 2.
  const int delta = StepUnits(before, after);
  g_.SolverSteps = SatAdd(g_.SolverSteps, delta);
  g_.AutoSteps = SatAdd(g_.AutoSteps, delta);
  if (window_ && window_->AutoMode() && g_.AutoSteps > kAutoStepCap) run_.RequestStop();
  if (!Showing()) return;

  const uint32_t d = g_.StepDelayMs;
  const uint32_t w1 = g_.SingleStep ? d : d / 2 + 50;
  if (d != 0) {
    // The cursor arrives while the field still shows its old content.
    b.Cells[cell] = old;
    window_->SelectCell(cell);
    b.Cells[cell] = value;
    if (!run_.IsStopped()) run_.Delay(w1);
  } else {
    window_->SelectCell(cell);
  }
  window_->AfterCellChange(before, after);
  window_->RepaintField(cell);
  if (g_.SingleStep) {
    run_.RequestStop();
    g_.SingleStep = false;
    return;
  }
  if (!run_.IsStopped()) {
    // Signed because w1 can exceed d: d = 40 gives w1 = 70, so no second delay; d = 200 gives 150
    // then 50.
    const int64_t rest = static_cast<int64_t>(d) - static_cast<int64_t>(w1);
    if (rest > 0) run_.Delay(static_cast<uint32_t>(rest));
  }
}

}  // namespace nb
