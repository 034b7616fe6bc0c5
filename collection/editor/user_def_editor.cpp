/*
 * Implements the own-puzzle editor's state changes. The constructor picks the entry to edit from
 * the samples list. Keys and typed digits change the 81-character board and move the cursor, and
 * each cursor set recomputes the indicators and then tells the host to repaint. The indicators
 * come from IsNewPuzzle, which counts givens, searches for duplicates and moves the list's current
 * item, and from CheckUniqueSolution, a silent solve that records the solution. Automatic mode
 * runs GenerateGrid, then ReduceGivens to fill cellOrder_, then ShowGivens for each slider
 * position.
 */
#include "collection/editor/user_def_editor.h"

#include "engine/board.h"
#include "engine/conv_tab.h"
#include "engine/puzzle_string.h"
#include "foundation/play/elements.h"
#include "platform/virtual_keys.h"

namespace nb {

UserDefEditor::UserDefEditor(Engine& engine, const UserDefList& list, bool edit, UserDefHost& host)
    : engine_(engine), list_(list), host_(host) {
  // The list stays as it is while the modal editor is open.
  if (!list_.Index && list_.Samples) {
    // Index then points at the member ownIndex_, so it stays valid for as long as the editor
    // exists.
    ownIndex_.Assign(*list_.Samples);
    list_.Index = &ownIndex_;
  }
  // Entries come from the index when there is one, else from the raw samples; the pointer is null
  // when the list has neither, and the edit check below treats that as nothing to edit.
  const std::vector<std::string>* entries = list_.Index ? &list_.Index->Entries() : list_.Samples;
  if (edit) {
    editIndex_ = list_.CurrentItem;
    // A missing list or an out-of-range item falls back to a new puzzle: CurrentItem 5 with 3
    // entries gives edit false and an empty board.
    if (editIndex_ < 0 || !entries || static_cast<size_t>(editIndex_) >= entries->size()) {
      edit = false;
    } else {
      // At most 81 characters are taken; a shorter entry leaves the rest empty.
      const std::string& entry = (*entries)[static_cast<size_t>(editIndex_)];
      board_.replace(0, std::min(entry.size(), board_.size()), entry, 0, kCellCount);
    }
  }
  if (!edit) {
    editIndex_ = -1;
    board_ = kEmptyPuzzle;
  }
  editMode_ = edit;
}

void UserDefEditor::SetBoard(const std::string& board) {
  // The board is reset first, so a 5-character text fills cells 0..4 and leaves the other 76 as
  // '0', while a 90-character text keeps only its first 81.
  board_ = kEmptyPuzzle;
  board_.replace(0, std::min(board.size(), board_.size()), board, 0, kCellCount);
}

void UserDefEditor::SetCursorCell(int32_t x, int32_t y) {
  cursorX_ = x;
  cursorY_ = y;
  // Every cursor set, even a move by 0,0, is what recomputes the LEDs, givens and step count
  // before the host repaints.
  indicators_ = UpdateIndicators();
  host_.Changed();
}

void UserDefEditor::MoveCursorCell(int32_t dx, int32_t dy) {
  const GridPos p = WrapGridPos(cursorX_ + dx, cursorY_ + dy);
  SetCursorCell(p.X, p.Y);
}

int32_t UserDefEditor::CursorIndex() const {
  // The cursor is kNoCursor after ShowGivens; -1 here makes typing, Delete and the solution toggle
  // do nothing.
  if (cursorX_ < 0 || cursorX_ > 8 || cursorY_ < 0 || cursorY_ > 8) return -1;
  return cursorY_ * 9 + cursorX_;
}

bool UserDefEditor::KeyDown(int32_t key) {
  // In automatic mode every key is left unconsumed, so the dialog handles it.
  if (autoCreate_) return false;
  switch (key) {
    case vk::kLeft:
      MoveCursorCell(-1, 0);
      return true;
    case vk::kRight:
      MoveCursorCell(1, 0);
      return true;
    case vk::kUp:
      MoveCursorCell(0, -1);
      return true;
    case vk::kDown:
      MoveCursorCell(0, 1);
      return true;
    case vk::kSpace:
      // With a known solution Space toggles the solution digit; otherwise TypeDigit maps it to
      // '0', which empties the cell and moves right.
      if (solutionKnown_)
        ToggleSolutionDigit();
      else
        TypeDigit(' ');
      return true;
    case vk::kDelete:
      // Delete empties the cell without the conflict test and moves right; with no cursor the key
      // is still consumed.
      if (CursorIndex() >= 0) {
        board_[static_cast<size_t>(CursorIndex())] = '0';
        MoveCursorCell(1, 0);
      }
      return true;
    default:
      break;
  }
  // The top-row and numpad ranges both map vk + n to digit n, so 0 on either one empties the cell.
  if (key >= vk::k0 && key <= vk::k0 + 9) {
    TypeDigit(static_cast<char>('0' + (key - vk::k0)));
    return true;
  }
  if (key >= vk::kNumpad0 && key <= vk::kNumpad0 + 9) {
    TypeDigit(static_cast<char>('0' + (key - vk::kNumpad0)));
    return true;
  }
  return false;
}

void UserDefEditor::TypeDigit(char ch) {
  if (CursorIndex() < 0) return;
  if (ch == ' ') ch = '0';
  // A conflicting digit only beeps: the board and the cursor stay as they are.
  if (!CanPlaceDigit(ch)) {
    host_.Beep();
    return;
  }
  Cell(cursorX_, cursorY_) = ch;
  MoveCursorCell(1, 0);
}

bool UserDefEditor::CanPlaceDigit(char ch) const {
  // An empty cell never conflicts.
  if (ch == '0' || ch == ' ') return true;
  const int32_t x = cursorX_;
  const int32_t y = cursorY_;
  if (CursorIndex() < 0) return false;
  for (int32_t i = 0; i < 9; ++i) {
    // bx,by walk the cursor's 3x3 block: with the cursor at (4,7) and i=5, bx = 3+2 = 5 and by =
    // 6+1 = 7, a cell in the cursor's row that the third test skips.
    const int32_t bx = (x / 3) * 3 + i % 3;
    const int32_t by = (y / 3) * 3 + i / 3;
    if (i != y && Cell(x, i) == ch) return false;
    if (i != x && Cell(i, y) == ch) return false;
    // The block's cells in the cursor's row or column are covered by the two tests above.
    if (bx != x && by != y && Cell(bx, by) == ch) return false;
  }
  return true;
}

char UserDefEditor::SolutionChar(int32_t index) const {
  return DigitChar(solution_.Cells[static_cast<size_t>(index)]);
}

void UserDefEditor::ToggleSolutionDigit() {
  const int32_t i = CursorIndex();
  if (!solutionKnown_ || i < 0) return;
  char& cell = board_[static_cast<size_t>(i)];
  // Any digit, whether given or typed, is emptied and an empty cell takes the solution's digit;
  // MoveCursorCell(0,0) only re-runs the indicators.
  cell = (cell >= '1' && cell <= '9') ? '0' : SolutionChar(i);
  MoveCursorCell(0, 0);
}

void UserDefEditor::Clear() {
  board_ = kEmptyPuzzle;
  // Forgetting the solution keeps Swap disabled until a later solve succeeds.
  solutionKnown_ = false;
  SetCursorCell(0, 0);
}

UserDefIndicators UserDefEditor::UpdateIndicators() {
  UserDefIndicators ind;
  ind.New = IsNewPuzzle(ind.Givens);
  ind.Unique = CheckUniqueSolution(ind.Steps);
  // solutionKnown_ may have just been set by the solve in the line above.
  ind.SwapEnabled = ind.New && solutionKnown_;
  ind.OkEnabled = ind.New;
  ind.RedImage = ind.New ? 0 : 1;
  // Green is lit only when the puzzle is both new and solved by the logic solver.
  ind.GreenImage = (ind.New && ind.Unique) ? 3 : 2;
  return ind;
}

bool UserDefEditor::IsNewPuzzle(int32_t& givens) {
  givens = CountGivens(board_);
  bool isNew;
  // No givens, or all 81 filled, never counts as new.
  if (givens < 1 || givens > 80) {
    isNew = false;
  } else if (!list_.Index || FirstGivenIndex(board_) < 0) {
    isNew = true;
  } else {
    int32_t index = editIndex_;
    int32_t counted = 0;
    // index starts as the edited entry's position and NotInList may change it; counted is not used
    // afterwards.
    isNew = list_.Index->NotInList(board_, editMode_, index, counted);
    // The duplicate is shown as the list's current item.
    if (!isNew) host_.SetListItem(index);
  }
  // A new puzzle puts the edited entry back as the list's current item, or -1 for none.
  if (isNew) host_.SetListItem(editIndex_);
  return isNew;
}

bool UserDefEditor::CheckUniqueSolution(int32_t& steps) {
  // The editor's own silent solve: its step count is this puzzle's, whatever runs on the main
  // board meanwhile.
  TBoardRecord b{};
  // steps stays 0 whenever the conversion or the solve fails.
  steps = 0;
  if (!nb::SudokuToRecord(b, board_)) return false;
  if (!engine_.SolveSilently(b, steps)) return false;
  // Only a completed solve replaces the known solution.
  solution_ = b;
  solutionKnown_ = true;
  return true;
}

bool UserDefEditor::Solvable() {
  TBoardRecord b{};
  int32_t steps = 0;
  // Same test as CheckUniqueSolution, but it leaves solution_ and solutionKnown_ untouched.
  return nb::SudokuToRecord(b, board_) && engine_.SolveSilently(b, steps);
}

bool UserDefEditor::GenerateGrid() {
  // A scratch record: a timed-out generation leaves a partial grid that must not replace the
  // solution the editor already knows.
  TBoardRecord scratch{};
  if (!engine_.GenerateSolutionGrid(scratch)) return false;
  solution_ = scratch;
  solutionKnown_ = true;
  return true;
}

int32_t UserDefEditor::ReduceGivens(bool noTimeLimit, ReducerProgress* label) {
  // FindBestGivens can only lower this start value; if it still equals kCellCount, no attempt
  // completed.
  int32_t best = kCellCount;
  engine_.FindBestGivens(noTimeLimit, solution_, cellOrder_, best, label);
  // No attempt completed: every cell, in cell order, so the slider still has an order to use.
  if (best == kCellCount)
    for (int32_t i = 0; i < kCellCount; ++i)
      cellOrder_[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  return best;
}

void UserDefEditor::ShowGivens(int32_t p) {
  for (int32_t i = 0; i < kCellCount; ++i) {
    const int32_t cell = cellOrder_[static_cast<size_t>(i)];
    // For p = 30, the first 30 cells in cellOrder_ show their solution digits and the other 51 are
    // empty.
    board_[static_cast<size_t>(cell)] = i < p ? SolutionChar(cell) : '0';
  }
  SetCursorCell(kNoCursor, kNoCursor);
}

}  // namespace nb
