// The board operations shared by every change of the visible game, and the game's reset.
#include <cstdlib>
#include <limits>

#include "engine/board.h"
#include "engine/step_units.h"
#include "foundation/play/elements.h"
#include "foundation/play/play_controller.h"
#include "resources/text_ids.h"

namespace nb {

void PlayController::AfterCellChange(int32_t before, int32_t after) {
  // A change that keeps the field's digit count (a digit replaced by another) adds no step.
  const int64_t delta = before == after ? 0 : StepUnits(before, after);
  // A count restored from a file may stand anywhere; it saturates instead of wrapping.
  int64_t steps = static_cast<int64_t>(g_.StepCount) + delta;
  if (steps > std::numeric_limits<int32_t>::max()) steps = std::numeric_limits<int32_t>::max();
  SetStepCount(static_cast<int32_t>(steps));
  undo_.AddStep(g_.Board.Cells, g_.StepCount, g_.SelIndex);
  if (!undo_.PuzzleActive()) {
    clock_.SetClockRunning(false);
    return;
  }
  if (g_.StepCount != 0) clock_.SetClockRunning(!CheckSolved(true));
}

void PlayController::WriteCell(int32_t index, CellMask mask, bool force) {
  if (index < 0 || index >= kCellCount) return;
  if (force || mask != g_.Board.Cells[index]) {
    g_.Board.Cells[index] = mask;
    RepaintField(index);
  }
}

bool PlayController::CheckSolved(bool display) {
  TUnitInfo info;
  BuildUnitInfo(g_.Board, info);
  const bool solved = info == FullUnitInfo;
  if (display) {
    ShowCompleteUnits(CompleteUnitsOf(info));
    SetStateBit(StateBit::Solved, solved);
  }
  return solved;
}

void PlayController::ShowCompleteUnits(const CompleteUnits& units) {
  if (units == shownUnits_) return;
  view_.DrawCompletionIndicators(units);
  // A marked field shows its single digit small until one of its units is complete.
  for (int f = 0; f < kCellCount; ++f) {
    if (g_.Board.Marked.Test(f) && units.Holds(f)) {
      g_.Board.Marked.Reset(f);
      RepaintField(f);
    }
  }
  shownUnits_ = units;
}

void PlayController::ApplyCells(const std::array<CellMask, kCellCount>& cells, int32_t cursor,
                                bool forceAll) {
  const std::array<CellMask, kCellCount> next = cells;  // the caller may pass the board's own
  for (int i = 0; i < kCellCount; ++i) {
    const bool changed = g_.Board.Cells[i] != next[i];
    g_.Board.Cells[i] = next[i];
    if (changed || forceAll) RepaintField(i);
  }
  SelectCell(cursor);
  CheckSolved(true);
}

void PlayController::RepaintField(int32_t index) {
  if (index < 0 || index >= kCellCount) return;
  view_.PaintElement(element::kField + index, g_.Board.Given.Test(index));
}

void PlayController::RepaintBoard() {
  ApplyCells(g_.Board.Cells, g_.SelIndex, true);
}

void PlayController::ResetGame() {
  clock_.SetClockRunning(false);
  undo_.SetPuzzleActive(false);
  undo_.Clear();
  g_.Board = TBoardRecord{};
  SetStateBit(StateBit::PuzzleLoaded, false);
  SetStateBit(StateBit::NotStarted, true);
  SetStateBit(StateBit::NoValidTime, false);
  SetStateBit(StateBit::HelpUsed, false);
  SetStateBit(StateBit::InputLocked, false);
  clock_.SetElapsed(0);
  SetStepCount(0);
  SelectCell(-1);
  SetInputMode(imSet);
  SetBoardName("");
  CheckSolved(true);
  StateShowLastActionId(TextId::Idle);
  word_.ResetSmileyState();
}

void PlayController::EndOfGame() {
  if (OnEndOfGame) OnEndOfGame();
}

bool PlayController::ConfirmAbortGame() {
  if (!clock_.ClockRunning()) return true;
  if (dialogs_.MessageDlgId(TextId::ConfirmAbortGame, DlgKind::Confirmation,
                            dlg::kYes | dlg::kNo) != dlg::kResultYes)
    return false;
  engine_.RequestStop();  // a running solver ends at its next test
  return true;
}

void PlayController::Action_Files_EmptyPlaygroundExecute(bool withSender) {
  if (BoardLocked()) return;
  if (withSender && !ConfirmAbortGame()) return;
  ResetGame();
  ApplyCells(g_.Board.Cells, -1, true);
}

}  // namespace nb
