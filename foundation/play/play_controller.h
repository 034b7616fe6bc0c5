// The rules of play beneath the main window: the current puzzle, the game record with the last
// game, and the engine's main window. It puts its parts together (the board, the state word,
// the clock, the undo history, the edits and the save points), which work on the game beside
// one another and never call back up here. The Qt main window forwards its events here; the
// parts draw on the skin's canvas and act on the window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/game_state.h"
#include "engine/interfaces.h"
#include "engine/types.h"
#include "foundation/nb_registry.h"
#include "foundation/option_settings.h"
#include "foundation/play/play_board.h"
#include "foundation/play/play_clock.h"
#include "foundation/play/play_edits.h"
#include "foundation/play/play_interfaces.h"
#include "foundation/play/play_savepoints.h"
#include "foundation/play/play_state_word.h"
#include "foundation/play/state_word.h"
#include "foundation/play/stored_layouts.h"
#include "foundation/play/undo_list.h"

namespace nb {

class PlayController : public MainWindowCallbacks {
 public:
  // The controller registers itself as the engine's main window and unregisters on destruction.
  // Options are read at each use: a changed warning level applies to the next edit.
  PlayController(GameState& g, Engine& engine, EnginePlatform& clock, NbRegistry& registry,
                 const OptionSettings& options, PlayCanvas& canvas, PlayWindow& window,
                 PlayStatus& status);
  ~PlayController() override;
  PlayController(const PlayController&) = delete;
  PlayController& operator=(const PlayController&) = delete;

  GameState& State() { return g_; }
  PlayBoard& Board() { return board_; }
  TUndoList& UndoList() { return undo_; }
  const TUndoList& UndoList() const { return undo_; }
  PlayClock& Clock() { return clock_; }
  const PlayClock& Clock() const { return clock_; }
  PlaySavePoints& SavePoints() { return savePoints_; }
  PlayStateWord& Word() { return word_; }
  PlayEdits& Edits() { return edits_; }
  const PlayStateWord& Word() const { return word_; }
  const TBoardRecord& SolutionBoard() const { return board_.SolutionBoard(); }
  bool BoardLocked() const { return board_.BoardLocked(); }

  // ---- The state word's, for the engine and the commands ----
  uint16_t StateWord() const { return word_.StateWord(); }
  bool TestStateBit(int bit) const { return word_.TestStateBit(bit); }
  void SetStateBit(int bit, bool on) { word_.SetStateBit(bit, on); }
  bool AutoMode() const override { return word_.AutoMode(); }
  void SetInputMode(int32_t mode) override { word_.SetInputMode(mode); }

  // ---- Step counter (shown by the clock's display) ----
  int32_t GetStepCount() const { return g_.StepCount; }
  void SetStepCount(int32_t n) { clock_.SetStepCount(n); }

  // ---- The board's operations, for the engine's write path and the commands ----
  void AfterCellChange(int32_t before, int32_t after) override {
    board_.AfterCellChange(before, after);
  }
  bool CheckSolved(bool display) override { return board_.CheckSolved(display); }
  void ApplyCells(const std::array<CellMask, kCellCount>& cells, int32_t cursor,
                  bool forceAll) override {
    board_.ApplyCells(cells, cursor, forceAll);
  }
  void RepaintField(int32_t index) override { board_.RepaintField(index); }
  void RepaintBoard() { board_.RepaintBoard(); }
  void ResetGame() { board_.ResetGame(); }
  bool ConfirmAbortGame();
  // The empty board; with a sender (menu or action) it first asks while the clock runs.
  void Action_Files_EmptyPlaygroundExecute(bool withSender);

  // ---- Current puzzle and selection ----
  void LoadPuzzleString(std::string_view s);
  std::string BoardToString() const;
  std::string GetBoardName() const { return g_.Board.Name(); }
  void SetBoardName(std::string_view s) { board_.SetBoardName(s); }
  std::string GetSudokuNumberText() const;
  int32_t GetSudokuNumber() const;
  void SetSudokuNumber(int32_t n);
  int32_t GetSelIndex() override { return g_.SelIndex; }
  void SelectCell(int32_t index) override { board_.SelectCell(index); }

  // Last action in the status window, only while changes are shown.
  void StateShowLastActionId(TextId id) override { board_.StateShowLastActionId(id); }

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
  GameState& g_;
  Engine& engine_;
  NbRegistry& registry_;
  PlayWindow& window_;
  // The parts refer to one another by reference, so each may be built before those it uses.
  PlayBoard board_;
  TUndoList undo_;
  PlayClock clock_;
  PlayStateWord word_;
  PlaySavePoints savePoints_;
  PlayEdits edits_;

  // The stored last game was restored or held none; until then closing does not overwrite it.
  bool lastGameSettled_ = false;
};

}  // namespace nb
