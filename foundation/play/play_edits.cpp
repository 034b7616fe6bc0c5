// The player's edits of the selected field with their checks, and the board operations shared
// by every change of the visible game.
#include <cstdlib>
#include <limits>

#include "engine/board.h"
#include "engine/step_units.h"
#include "foundation/play/elements.h"
#include "foundation/play/play_controller.h"
#include "resources/text_ids.h"

namespace nb {

namespace {

CellMask DigitMask(int d) {
  return static_cast<CellMask>(1u << d);
}

}  // namespace

void PlayController::ShowError(TextId id, bool silent) {
  if (!silent && TextNumber(id) != 0) status_.StateShowErrorId(id);
}

bool PlayController::ValidateCellChange(CellMask mask, TCellChangeOp op) {
  const bool silent = op == ccFill;
  if (BoardLocked()) return false;
  if (TestStateBit(StateBit::Solved)) {
    ShowError(TextId::AlreadySolved, silent);
    return false;
  }
  if (g_.Board.Given.Empty()) {
    ShowError(TextId::NoPuzzleChosen, silent);
    return false;
  }
  if (word_.AutoMode()) {
    ShowError(TextId::StopAutoRunFirst, silent);
    return false;
  }
  const int32_t sel = g_.SelIndex;
  if (sel < 0 || sel >= kCellCount) return false;
  if (g_.Board.Given.Test(sel)) {
    ShowError(TextId::GivenUnchangeable, silent);
    return false;
  }
  // From the first attempt under a warning level on, the game counts as helped.
  if (word_.SmileyState() == smiley::kWatching) word_.SetSmileyState(smiley::kHelped);

  const CellMask old = g_.Board.Cells[sel];
  CellMask next = mask;
  if (op == ccAdd) next = static_cast<CellMask>(old | mask);
  if (op == ccRemove) next = static_cast<CellMask>(old & ~mask);
  if (next == old) return true;
  const CellMask added = static_cast<CellMask>(mask & ~old);

  switch (view_.WarningLevel()) {
    case 1: {
      if (op == ccRemove) {
        if (next != 0) return true;
        ShowError(TextId::LastDigitNotRemovable, silent);
        return false;
      }
      const CellMask test = op == ccReplace ? added : mask;
      TUnitInfo info;
      BuildUnitInfo(g_.Board, info);
      const int col = ColOf(sel), row = RowOf(sel), block = BlockOf(sel);
      const uint16_t placed = info[col].Digits | info[9 + row].Digits | info[18 + block].Digits;
      if ((test & placed) == 0) return true;
      ShowError(op == ccReplace ? TextId::PastedDigitPlacedAlready : TextId::DigitPlacedAlready,
                silent);
      return false;
    }
    case 2:
      if (op == ccSet || op == ccAdd) {
        if ((mask & ~solutionBoard_.Cells[sel]) == 0) return true;
        ShowError(TextId::NotTheSolution, silent);
        return false;
      }
      return true;
    default:
      return true;
  }
}

void PlayController::SetDigitInSelectedCell(int d) {
  if (d < 1 || d > 9 || !ValidateCellChange(DigitMask(d), ccSet)) return;
  g_.Board.Marked.Reset(g_.SelIndex);
  ChangeSelectedCell(DigitMask(d));
}

void PlayController::AddDigitToSelectedCell(int d) {
  if (d < 1 || d > 9 || !ValidateCellChange(DigitMask(d), ccAdd)) return;
  const int32_t sel = g_.SelIndex;
  const CellMask old = g_.Board.Cells[sel];
  if (old != DigitMask(d)) g_.Board.Marked.Set(sel);
  ChangeSelectedCell(static_cast<CellMask>(old | DigitMask(d)));
}

void PlayController::RemoveDigitFromSelectedCell(int d) {
  if (d < 1 || d > 9 || !ValidateCellChange(DigitMask(d), ccRemove)) return;
  const int32_t sel = g_.SelIndex;
  g_.Board.Marked.Reset(sel);
  ChangeSelectedCell(static_cast<CellMask>(g_.Board.Cells[sel] & ~DigitMask(d)));
}

void PlayController::ClearSelectedCell() {
  if (ValidateCellChange(0, ccReplace)) ChangeSelectedCell(0);
}

void PlayController::ChangeSelectedCell(CellMask newMask) {
  const int32_t sel = g_.SelIndex;
  if (BoardLocked() || sel < 0 || sel >= kCellCount || g_.Board.Given.Empty() ||
      g_.Board.Given.Test(sel))
    return;
  const CellMask old = g_.Board.Cells[sel];
  if (newMask == old) {
    WriteCell(sel, newMask, true);
    return;
  }
  StateShowLastActionId(TextId::ManualChange);
  clock_.SetClockRunning(true);  // a first start solves the board as it was before this change
  WriteCell(sel, newMask, false);
  CheckSolved(true);
  AfterCellChange(CountDigits(old), CountDigits(newMask));
  if (!TestStateBit(StateBit::InputLocked)) SetInputMode(imAdd);
  word_.UpdateEditActions();
}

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
