// The current puzzle: set up from a puzzle string, its name and number, and the selection.
#include <charconv>

#include "engine/board.h"
#include "foundation/play/play_controller.h"
#include "foundation/play/scoped_flag.h"

namespace nb {

namespace {

std::string NumberPart(const std::string& name) {
  return name.substr(0, name.find('.'));
}

}  // namespace

void PlayController::LoadPuzzleString(std::string_view s) {
  if (s.size() != kCellCount || BoardLocked()) return;
  ResetGame();
  for (int i = 0; i < kCellCount; ++i) {
    const int c = static_cast<unsigned char>(s[static_cast<size_t>(i)]) - '0';
    CellMask mask = 0;
    if (c >= 1 && c <= 9) {
      mask = static_cast<CellMask>(1u << c);
      g_.Board.Given.Set(i);
    }
    WriteCell(i, mask, true);
  }
  ComputeSolution();
  SelectCell(0);
  undo_.SetPuzzleActive(true);
  AfterCellChange(0, 0);
  SetStateBit(StateBit::PuzzleLoaded, true);
}

void PlayController::ComputeSolution() {
  // The engine pumps messages while it solves. The player's clicks and keys wait until the
  // copy is done and then act in their order on the game as it stands; handled in the middle,
  // they would land on a half set-up game (a field click before the selection exists) or be
  // refused and lost.
  ++hiddenSolve_;
  platform_.HoldBackInput(true);
  struct Unlock {
    int& n;
    EnginePlatform& platform;
    ~Unlock() { platform.HoldBackInput(--n > 0); }
  } unlock{hiddenSolve_, platform_};
  solutionBoard_ = g_.Board;
  engine_.RunLogicSolver(solutionBoard_);
}

void PlayController::StartFromPosition(const TBoardRecord& board, int32_t stepCount,
                                       int32_t selIndex, StartHistory history) {
  ResetGame();
  undo_.SetPuzzleActive(history != StartHistory::None);
  SetBoardName(board.Name());
  g_.Board.Given = board.Given;
  g_.Board.Marked = board.Marked;
  for (int i = 0; i < kCellCount; ++i)
    if (g_.Board.Given.Test(i)) g_.Board.Cells[i] = board.Cells[i];
  if (g_.Board.Given.Empty()) return;
  ComputeSolution();
  if (history != StartHistory::None) {
    // The givens alone, with no step and field 0 selected, are history entry 0; setting them
    // up is no action of the player's.
    ScopedFlag hidden(g_.ShowSteps, false);
    SetStepCount(0);
    SelectCell(0);
    AfterCellChange(0, 0);
  }
  SetStepCount(stepCount);
  ApplyCells(board.Cells, selIndex, true);
  // The position as the next entry; the clock starts unless the board is solved.
  if (history == StartHistory::GivensAndPosition) AfterCellChange(0, 0);
}

std::string PlayController::BoardToString() const {
  std::string s(kCellCount, '0');
  for (int i = 0; i < kCellCount; ++i) s[static_cast<size_t>(i)] = DigitChar(g_.Board.Cells[i]);
  return s;
}

void PlayController::SetBoardName(std::string_view s) {
  g_.Board.SetName(s);
  const std::string name = g_.Board.Name();
  status_.StateShowGameNumber(name);
  const std::string number = NumberPart(name);
  SettingsStore& store = registry_.Store();
  const bool listed = !number.empty() && store.KeyExists(reg::kHallOfFameKey) &&
                      store.ValueExists(reg::kHallOfFameKey, number);
  view_.SetActionEnabled(PlayAction::PopupMenu_Files_HallOfFame, listed);
}

std::string PlayController::GetSudokuNumberText() const {
  return NumberPart(g_.Board.Name());
}

int32_t PlayController::GetSudokuNumber() const {
  const std::string name = g_.Board.Name();
  const size_t dot = name.find('.');
  if (dot == std::string::npos || dot == 0) return 0;
  int32_t n = 0;
  const char* first = name.data();
  const char* last = first + dot;
  auto [end, ec] = std::from_chars(first, last, n);
  if (ec != std::errc{} || end != last) return 0;
  return n;
}

void PlayController::SetSudokuNumber(int32_t n) {
  const std::string name = g_.Board.Name();
  const size_t dot = name.find('.');
  if (dot == std::string::npos) n = 0;
  if (n == 0) {
    Action_Files_EmptyPlaygroundExecute(false);
  } else if (n != GetSudokuNumber()) {
    g_.Board.SetName(std::to_string(n) + name.substr(dot));
  }
  SetBoardName(GetBoardName());
}

void PlayController::SelectCell(int32_t index) {
  if (index < -1 || index >= kCellCount) index = -1;  // stored selections may be out of range
  if (index == g_.SelIndex) return;
  const int32_t old = g_.SelIndex;
  g_.SelIndex = index;
  if (old >= 0) RepaintField(old);
  if (index >= 0) RepaintField(index);
  word_.UpdateEditActions();
}

}  // namespace nb
