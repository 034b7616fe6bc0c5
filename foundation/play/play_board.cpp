// The board operations shared by every change of the visible game, the selection, the hidden
// solution, the game's reset and its start from a stored position.
#include "foundation/play/play_board.h"

#include <cstdlib>
#include <limits>

#include "base/scoped_value.h"
#include "engine/board.h"
#include "engine/step_units.h"
#include "foundation/play/elements.h"
#include "resources/text_ids.h"

namespace nb {

std::string NumberPartOf(const std::string& name) {
  return name.substr(0, name.find('.'));
}

PlayBoard::PlayBoard(GameState& g, Engine& engine, EnginePlatform& platform, NbRegistry& registry,
                     PlayCanvas& canvas, PlayWindow& window, PlayStatus& status,
                     PlayStateWord& word, PlayClock& clock, TUndoList& undo)
    : g_(g),
      engine_(engine),
      platform_(platform),
      registry_(registry),
      canvas_(canvas),
      window_(window),
      status_(status),
      word_(word),
      clock_(clock),
      undo_(undo) {}

void PlayBoard::AfterCellChange(int32_t before, int32_t after) {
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

void PlayBoard::WriteCell(int32_t index, CellMask mask, bool force) {
  if (index < 0 || index >= kCellCount) return;
  if (force || mask != g_.Board.Cells[index]) {
    g_.Board.Cells[index] = mask;
    RepaintField(index);
  }
}

bool PlayBoard::CheckSolved(bool display) {
  TUnitInfo info;
  BuildUnitInfo(g_.Board, info);
  const bool solved = info == FullUnitInfo;
  if (display) {
    ShowCompleteUnits(CompleteUnitsOf(info));
    SetStateBit(StateBit::Solved, solved);
  }
  return solved;
}

void PlayBoard::ShowCompleteUnits(const CompleteUnits& units) {
  if (units == shownUnits_) return;
  canvas_.DrawCompletionIndicators(units);
  // A marked field shows its single digit small until one of its units is complete.
  for (int f = 0; f < kCellCount; ++f) {
    if (g_.Board.Marked.Test(f) && units.Holds(f)) {
      g_.Board.Marked.Reset(f);
      RepaintField(f);
    }
  }
  shownUnits_ = units;
}

void PlayBoard::ApplyCells(const std::array<CellMask, kCellCount>& cells, int32_t cursor,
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

void PlayBoard::RepaintField(int32_t index) {
  if (index < 0 || index >= kCellCount) return;
  canvas_.PaintElement(element::kField + index, g_.Board.Given.Test(index));
}

void PlayBoard::RepaintBoard() {
  ApplyCells(g_.Board.Cells, g_.SelIndex, true);
}

void PlayBoard::SelectCell(int32_t index) {
  if (index < -1 || index >= kCellCount) index = -1;  // stored selections may be out of range
  if (index == g_.SelIndex) return;
  const int32_t old = g_.SelIndex;
  g_.SelIndex = index;
  if (old >= 0) RepaintField(old);
  if (index >= 0) RepaintField(index);
  word_.UpdateEditActions();
}

void PlayBoard::ComputeSolution() {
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

void PlayBoard::ResetGame() {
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
  word_.SetInputMode(imSet);
  SetBoardName("");
  CheckSolved(true);
  StateShowLastActionId(TextId::Idle);
  word_.ResetSmileyState();
}

void PlayBoard::StartFromPosition(const TBoardRecord& board, int32_t stepCount, int32_t selIndex,
                                  StartHistory history) {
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
    ScopedValue<bool> hidden(g_.ShowSteps, false);
    SetStepCount(0);
    SelectCell(0);
    AfterCellChange(0, 0);
  }
  SetStepCount(stepCount);
  ApplyCells(board.Cells, selIndex, true);
  // The position as the next entry; the clock starts unless the board is solved.
  if (history == StartHistory::GivensAndPosition) AfterCellChange(0, 0);
}

void PlayBoard::SetBoardName(std::string_view s) {
  g_.Board.SetName(s);
  const std::string name = g_.Board.Name();
  status_.StateShowGameNumber(name);
  const std::string number = NumberPartOf(name);
  SettingsStore& store = registry_.Store();
  const bool listed = !number.empty() && store.KeyExists(reg::kHallOfFameKey) &&
                      store.ValueExists(reg::kHallOfFameKey, number);
  window_.SetActionEnabled(PlayAction::PopupMenu_Files_HallOfFame, listed);
}

void PlayBoard::StateShowLastActionId(TextId id) {
  if (g_.ShowSteps) status_.StateShowLastActionId(id);
}

void PlayBoard::EndOfGame() {
  if (OnEndOfGame) OnEndOfGame();
}

}  // namespace nb
