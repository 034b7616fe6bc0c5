// The rules of play beneath the main window: the board operations of every change, the current
// puzzle and the selection, and the game record with the last game. It owns the state word,
// the edits, the clock, the undo history and the save points, which work on the game it holds. The
// Qt main window forwards its events here and draws what this class tells its view.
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
#include "foundation/play/play_clock.h"
#include "foundation/play/play_edits.h"
#include "foundation/play/play_interfaces.h"
#include "foundation/play/play_savepoints.h"
#include "foundation/play/play_state_word.h"
#include "foundation/play/state_word.h"
#include "foundation/play/stored_layouts.h"
#include "foundation/play/undo_list.h"

namespace nb {

// How a game started from a stored position begins its history: not at all (the caller loads
// one), with the givens alone, or with the givens and then the position.
enum class StartHistory { None, Givens, GivensAndPosition };

class PlayController : public MainWindowCallbacks,
                       private TUndoList::Host,
                       private PlayClock::Host {
 public:
  // The controller registers itself as the engine's main window and unregisters on destruction.
  PlayController(GameState& g, Engine& engine, EnginePlatform& clock, NbRegistry& registry,
                 PlayView& view, PlayStatus& status, PlayDialogs& dialogs, PlayTimer& blinkTimer);
  ~PlayController() override;
  PlayController(const PlayController&) = delete;
  PlayController& operator=(const PlayController&) = delete;

  // Called at every stop of a running clock; the end of game hooks in here.
  std::function<void()> OnEndOfGame;

  GameState& State() { return g_; }
  TUndoList& UndoList() { return undo_; }
  const TUndoList& UndoList() const { return undo_; }
  PlayClock& Clock() { return clock_; }
  const PlayClock& Clock() const { return clock_; }
  PlaySavePoints& SavePoints() { return savePoints_; }
  PlayStateWord& Word() { return word_; }
  PlayEdits& Edits() { return edits_; }
  const PlayStateWord& Word() const { return word_; }
  // The current puzzle as the logic solver solves it from its givens, for checking entries.
  const TBoardRecord& SolutionBoard() const { return solutionBoard_; }
  // True while the solution is being computed on a hidden copy: input is held back then.
  bool BoardLocked() const override { return hiddenSolve_ > 0; }

  // ---- The state word's, for the engine, the history and the clock ----
  uint16_t StateWord() const { return word_.StateWord(); }
  bool TestStateBit(int bit) const override { return word_.TestStateBit(bit); }
  void SetStateBit(int bit, bool on) override { word_.SetStateBit(bit, on); }
  bool AutoMode() const override { return word_.AutoMode(); }
  void SetInputMode(int32_t mode) override { word_.SetInputMode(mode); }

  // ---- Step counter (shown by the clock's display) ----
  int32_t GetStepCount() const { return g_.StepCount; }
  void SetStepCount(int32_t n) override { clock_.SetStepCount(n); }

  // ---- Board operations of every change ----
  void AfterCellChange(int32_t before, int32_t after) override;
  void WriteCell(int32_t index, CellMask mask, bool force);
  bool CheckSolved(bool display) override;
  void ApplyCells(const std::array<CellMask, kCellCount>& cells, int32_t cursor,
                  bool forceAll) override;
  void RepaintField(int32_t index) override;
  void RepaintBoard();
  void ResetGame();
  bool ConfirmAbortGame();
  // The empty board; with a sender (menu or action) it first asks while the clock runs.
  void Action_Files_EmptyPlaygroundExecute(bool withSender);

  // ---- Current puzzle and selection ----
  void LoadPuzzleString(std::string_view s);
  // A new game from a stored position: the givens and marks of Board, then its cells, with the
  // history begun as History says. Restoring a game record and recalling a save point start so.
  void StartFromPosition(const TBoardRecord& board, int32_t stepCount, int32_t selIndex,
                         StartHistory history);
  std::string BoardToString() const;
  std::string GetBoardName() const { return g_.Board.Name(); }
  void SetBoardName(std::string_view s);
  std::string GetSudokuNumberText() const;
  int32_t GetSudokuNumber() const;
  void SetSudokuNumber(int32_t n);
  int32_t GetSelIndex() override { return g_.SelIndex; }
  void SelectCell(int32_t index) override;

  // Last action in the status window, only while changes are shown.
  void StateShowLastActionId(TextId id) override;

  // ---- Game record and last game ----
  void MakeGameRecord(TGameRecord& rec) const;
  // Error 535 (TextIdError) for a record of another version; nothing is changed then.
  void RestoreGameRecord(const TGameRecord& rec, bool recordSteps);
  static bool DigitMaskAdd(uint16_t& acc, uint16_t mask);
  static bool ValidateGivens(const TBoardRecord& board);
  // Start-up: the game stored at the last close, when it is whole and its givens are sound.
  void RestoreLastGame();
  // The closing step: the current game into "SaveLastGame", unless the stored game was never
  // restored and no game has been played since. A failed write throws.
  void SaveLastGame();

 private:
  void ComputeSolution() override;
  void EndOfGame() override;
  void ShowError(TextId id, bool silent);
  // The indicators for Units and the marks of the fields in them, when Units changed.
  void ShowCompleteUnits(const CompleteUnits& units);

  GameState& g_;
  Engine& engine_;
  EnginePlatform& platform_;
  NbRegistry& registry_;
  PlayView& view_;
  PlayStatus& status_;
  PlayDialogs& dialogs_;
  TUndoList undo_;
  PlayClock clock_;
  PlaySavePoints savePoints_;
  PlayStateWord word_;
  PlayEdits edits_;

  TBoardRecord solutionBoard_;
  int hiddenSolve_ = 0;
  // The stored last game was restored or held none; until then closing does not overwrite it.
  bool lastGameSettled_ = false;
  // The complete units the indicators show; a new game keeps them until the board changes.
  CompleteUnits shownUnits_;
};

}  // namespace nb
