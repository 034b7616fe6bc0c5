// The player's edits of the selected field, each checked first.
#include "foundation/play/play_edits.h"

#include "engine/board.h"
#include "resources/text_ids.h"

namespace nb {

namespace {

// Digit D as its bit in a field mask: bit 1 for 1 up to bit 9 for 9.
CellMask DigitMask(int d) {
  return static_cast<CellMask>(1u << d);
}

}  // namespace

PlayEdits::PlayEdits(GameState& g, const OptionSettings& options, PlayStatus& status,
                     PlayBoard& board, PlayStateWord& word, PlayClock& clock)
    : g_(g), options_(options), status_(status), board_(board), word_(word), clock_(clock) {}

void PlayEdits::ShowError(TextId id, bool silent) {
  // An id whose text number is 0 shows nothing.
  if (!silent && TextNumber(id) != 0) status_.StateShowErrorId(id);
}

// Refuses, in order, a locked board, a solved game, a board without givens, the automatic run, a
// missing selection and a given field, then checks the resulting mask against the warning level.
bool PlayEdits::ValidateCellChange(CellMask mask, TCellChangeOp op) {
  const bool silent = op == ccFill;
  if (board_.BoardLocked()) return false;
  if (word_.TestStateBit(StateBit::Solved)) {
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
  // An edit that changes nothing passes every warning check, e.g. adding 5 to a field that already
  // holds 5.
  if (next == old) return true;
  // The digits the field does not hold yet; e.g. old {3,5} and a paste of {5,7} give {7}.
  const CellMask added = static_cast<CellMask>(mask & ~old);

  switch (options_.WarningLevel) {
    case warning::kAgainstRules: {
      if (op == ccRemove) {
        // Removing is refused only when it would empty the field, e.g. {4} without 4 gives 0.
        if (next != 0) return true;
        ShowError(TextId::LastDigitNotRemovable, silent);
        return false;
      }
      // A paste tests only its new digits, since the field's own digits are already in its units'
      // digit sets.
      const CellMask test = op == ccReplace ? added : mask;
      TUnitInfo info;
      BuildUnitInfo(g_.Board, info);
      const int col = ColOf(sel), row = RowOf(sel), block = BlockOf(sel);
      // The digits already placed in the field's column, row and block; units are numbered columns
      // 0-8, rows 9-17, blocks 18-26.
      const uint16_t placed = info[col].Digits | info[9 + row].Digits | info[18 + block].Digits;
      if ((test & placed) == 0) return true;
      ShowError(op == ccReplace ? TextId::PastedDigitPlacedAlready : TextId::DigitPlacedAlready,
                silent);
      return false;
    }
    case warning::kAgainstSolution:
      if (op == ccSet || op == ccAdd) {
        // Accepted when every digit of Mask is in the solution's field: with solution {6}, 6
        // passes and 2 fails. Removals and pastes are not checked against the solution.
        if ((mask & ~board_.SolutionBoard().Cells[sel]) == 0) return true;
        ShowError(TextId::NotTheSolution, silent);
        return false;
      }
      return true;
    default:
      return true;
  }
}

void PlayEdits::SetDigitInSelectedCell(int d) {
  if (d < 1 || d > 9 || !ValidateCellChange(DigitMask(d), ccSet)) return;
  // A set digit is no mark.
  g_.Board.Marked.Reset(g_.SelIndex);
  ChangeSelectedCell(DigitMask(d));
}

void PlayEdits::AddDigitToSelectedCell(int d) {
  if (d < 1 || d > 9 || !ValidateCellChange(DigitMask(d), ccAdd)) return;
  const int32_t sel = g_.SelIndex;
  const CellMask old = g_.Board.Cells[sel];
  // The field becomes marked unless it already holds D alone.
  if (old != DigitMask(d)) g_.Board.Marked.Set(sel);
  ChangeSelectedCell(static_cast<CellMask>(old | DigitMask(d)));
}

void PlayEdits::RemoveDigitFromSelectedCell(int d) {
  if (d < 1 || d > 9 || !ValidateCellChange(DigitMask(d), ccRemove)) return;
  const int32_t sel = g_.SelIndex;
  g_.Board.Marked.Reset(sel);
  ChangeSelectedCell(static_cast<CellMask>(g_.Board.Cells[sel] & ~DigitMask(d)));
}

void PlayEdits::ClearSelectedCell() {
  // Checked as a paste of the empty mask: nothing is added, so no warning level refuses it.
  if (ValidateCellChange(0, ccReplace)) ChangeSelectedCell(0);
}

void PlayEdits::ChangeSelectedCell(CellMask newMask) {
  const int32_t sel = g_.SelIndex;
  // Repeats the board checks of ValidateCellChange, so a direct call cannot write into a given
  // field or a locked board.
  if (board_.BoardLocked() || sel < 0 || sel >= kCellCount || g_.Board.Given.Empty() ||
      g_.Board.Given.Test(sel))
    return;
  const CellMask old = g_.Board.Cells[sel];
  // An unchanged mask is only repainted: no step is counted and the clock does not start.
  if (newMask == old) {
    board_.WriteCell(sel, newMask, true);
    return;
  }
  board_.StateShowLastActionId(TextId::ManualChange);
  clock_.SetClockRunning(true);  // a first start solves the board as it was before this change
  board_.WriteCell(sel, newMask, false);
  board_.CheckSolved(true);
  // The steps counted depend only on the digit counts before and after.
  board_.AfterCellChange(CountDigits(old), CountDigits(newMask));
  // After a change, input goes on in add mode unless input is locked.
  if (!word_.TestStateBit(StateBit::InputLocked)) word_.SetInputMode(imAdd);
  word_.UpdateEditActions();
}

}  // namespace nb
