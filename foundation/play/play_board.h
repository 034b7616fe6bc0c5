// The board of the running game and the operations every change of it shares: writing fields,
// the bookkeeping after a change, the solved check with its indicators, the selection, the
// hidden solution, the reset and the start from a stored position. The edits, the save points,
// the history and the clock work on the game through it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/game_state.h"
#include "engine/interfaces.h"
#include "engine/types.h"
#include "foundation/nb_registry.h"
#include "foundation/play/complete_units.h"
#include "foundation/play/play_clock.h"
#include "foundation/play/play_interfaces.h"
#include "foundation/play/play_state_word.h"
#include "foundation/play/undo_list.h"

namespace nb {

// How a game started from a stored position begins its history: not at all (the caller loads
// one), with the givens alone, or with the givens and then the position.
enum class StartHistory { None, Givens, GivensAndPosition };

// The puzzle number in a board name: the part before its first dot.
std::string NumberPartOf(const std::string& name);

class PlayBoard : public TUndoList::Host, public PlayClock::Host {
 public:
  PlayBoard(GameState& g, Engine& engine, EnginePlatform& platform, NbRegistry& registry,
            PlayCanvas& canvas, PlayWindow& window, PlayStatus& status, PlayStateWord& word,
            PlayClock& clock, TUndoList& undo);

  // Called at every stop of a running clock; the end of game hooks in here.
  std::function<void()> OnEndOfGame;

  // The current puzzle as the logic solver solves it from its givens, for checking entries.
  const TBoardRecord& SolutionBoard() const { return solutionBoard_; }
  // True while the solution is being computed on a hidden copy: input is held back then.
  bool BoardLocked() const override { return hiddenSolve_ > 0; }

  void AfterCellChange(int32_t before, int32_t after);
  void WriteCell(int32_t index, CellMask mask, bool force);
  bool CheckSolved(bool display);
  void ApplyCells(const std::array<CellMask, kCellCount>& cells, int32_t cursor,
                  bool forceAll) override;
  void RepaintField(int32_t index);
  void RepaintBoard();
  void SelectCell(int32_t index);
  // Solves a hidden copy of the board into SolutionBoard.
  void ComputeSolution() override;
  void ResetGame();
  // A new game from a stored position: the givens and marks of Board, then its cells, with the
  // history begun as History says. Restoring a game record and recalling a save point start so.
  void StartFromPosition(const TBoardRecord& board, int32_t stepCount, int32_t selIndex,
                         StartHistory history);
  void SetBoardName(std::string_view s);
  // Last action in the status window, only while changes are shown.
  void StateShowLastActionId(TextId id) override;

 private:
  // ---- What the history and the clock change through their hosts ----
  bool TestStateBit(int bit) const override { return word_.TestStateBit(bit); }
  void SetStateBit(int bit, bool on) override { word_.SetStateBit(bit, on); }
  void SetStepCount(int32_t n) override { clock_.SetStepCount(n); }
  void EndOfGame() override;

  // The indicators for Units and the marks of the fields in them, when Units changed.
  void ShowCompleteUnits(const CompleteUnits& units);

  GameState& g_;
  Engine& engine_;
  EnginePlatform& platform_;
  NbRegistry& registry_;
  PlayCanvas& canvas_;
  PlayWindow& window_;
  PlayStatus& status_;
  PlayStateWord& word_;
  PlayClock& clock_;
  TUndoList& undo_;

  TBoardRecord solutionBoard_;
  int hiddenSolve_ = 0;
  // The complete units the indicators show; a new game keeps them until the board changes.
  CompleteUnits shownUnits_;
};

}  // namespace nb
