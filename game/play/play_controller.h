// The rules of play beneath the main window: the state word and automatic mode, the clock and
// the step counter, the edit path with its checks, the current puzzle and the selection, the
// undo history, the game record with the last game, and the save points. The Qt main window
// forwards its events here and draws what this class tells its view.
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
#include "game/nb_registry.h"
#include "game/play/play_interfaces.h"
#include "game/play/stored_layouts.h"
#include "game/play/undo_list.h"

namespace nb {

// The kind of a manual change of the selected field.
enum TCellChangeOp : uint8_t {
  ccSet = 0,      // the given mask (one digit)
  ccAdd = 1,      // old mask or the given mask
  ccRemove = 2,   // old mask without the given mask
  ccReplace = 5,  // the given mask (paste; clearing with an empty mask)
  ccFill = 6,     // the given mask (fill towards; refusals are silent)
};

// Bits of the state word.
namespace sw {
constexpr int kReady = 0;
constexpr int kNotStarted = 1;
constexpr int kClockRunning = 2;
constexpr int kAutoRun = 3;
constexpr int kNoUndo = 4;
constexpr int kNoRedo = 5;
constexpr int kSavePointUsed = 6;
constexpr int kPuzzleLoaded = 7;
constexpr int kSolved = 8;
constexpr int kNoValidTime = 9;
constexpr int kHelpUsed = 10;
constexpr int kInputLocked = 11;
}  // namespace sw

constexpr uint32_t kNoValidTime = 0xFFFFFFFFu;

class PlayController : public MainWindowCallbacks, private TUndoList::Host {
 public:
  // The controller registers itself as the engine's main window and unregisters on destruction.
  PlayController(GameState& g, Engine& engine, EnginePlatform& clock, NbRegistry& registry,
                 PlayView& view, PlayStatus& status, PlayDialogs& dialogs, PlayTimer& blinkTimer);
  ~PlayController() override;
  PlayController(const PlayController&) = delete;
  PlayController& operator=(const PlayController&) = delete;

  // Held modifier keys, kept up to date by the window's key handling.
  bool CtrlDown = false;
  bool ShiftDown = false;
  // Work to run once the automatic run ends (a puzzle chosen meanwhile).
  std::function<void()> PendingAction;
  // Called at every stop of a running clock; the end of game hooks in here.
  std::function<void()> OnEndOfGame;
  // The action behind each menu button.
  const std::array<PlayAction, 9> MenuButtonActions = {
      PlayAction::Action_Files,    PlayAction::Action_Samples, PlayAction::Action_Start,
      PlayAction::Action_Undo,     PlayAction::Action_Redo,    PlayAction::Action_Return,
      PlayAction::Action_ClearMem, PlayAction::Action_Options, PlayAction::Action_Help};

  GameState& State() { return g_; }
  TUndoList& UndoList() { return undo_; }
  // True while the solution is being computed on a hidden copy: input is held back then.
  bool BoardLocked() const override { return hiddenSolve_ > 0; }

  // ---- State word and automatic mode ----
  uint16_t StateWord() const { return stateWord_; }
  bool TestStateBit(int bit) const { return (stateWord_ >> bit) & 1; }
  void SetStateBit(int bit, bool on) override;
  void ApplyState(uint16_t w);
  void UpdateEditActions();
  void SetMenuButtonEnabled(int button, bool on);
  uint16_t EnabledButtons() const { return enabledButtons_; }
  bool AutoMode() const override { return autoMode_; }
  void SetAutoMode(bool on);
  uint8_t SmileyState() const { return smileyState_; }
  void SetSmileyState(uint8_t s);
  // SmileyState := 0, then the warning level is applied again.
  void ResetSmileyState();
  // Smiley state 1 while a warning level is active, else 0.
  void ApplyWarningLevel();
  uint8_t InputMode() const { return inputMode_; }
  void SetInputMode(int32_t mode) override;

  // ---- Clock and step counter ----
  bool ClockRunning() const { return clockRunning_; }
  bool BlinkTimerEnabled() const { return blinkTimerEnabled_; }
  bool ColonsOn() const { return colonsOn_; }
  uint32_t StartTick() const { return startTick_; }
  uint32_t ElapsedMs() const { return elapsedMs_; }
  void SetClockRunning(bool on);
  uint32_t GetElapsed() const;
  void SetElapsed(uint32_t ms);
  int32_t GetStepCount() const { return g_.StepCount; }
  void SetStepCount(int32_t n) override;
  void ShowLcdSeparators(bool on);
  void BlinkTimerTimer();
  void EndOfGame();

  // ---- Cell edits ----
  bool ValidateCellChange(CellMask mask, TCellChangeOp op);
  void SetDigitInSelectedCell(int d);
  void AddDigitToSelectedCell(int d);
  void RemoveDigitFromSelectedCell(int d);
  void ClearSelectedCell();
  void ChangeSelectedCell(CellMask newMask);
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
  std::string BoardToString() const;
  std::string GetBoardName() const { return g_.Board.Name(); }
  void SetBoardName(std::string_view s);
  std::string GetSudokuNumberText() const;
  int32_t GetSudokuNumber() const;
  void SetSudokuNumber(int32_t n);
  int32_t GetSelIndex() override { return g_.SelIndex; }
  void SelectCell(int32_t index) override;

  // Last action in the status window, only while changes are shown.
  void StateShowLastActionId(int32_t id) override;

  // ---- Game record and last game ----
  void MakeGameRecord(TGameRecord& rec) const;
  // Error 535 (TextIdError) for a record of another version; nothing is changed then.
  void RestoreGameRecord(const TGameRecord& rec, bool recordSteps);
  static bool DigitMaskAdd(uint16_t& acc, uint16_t mask);
  static bool ValidateGivens(const TBoardRecord& board);
  // Start-up: the game stored at the last close, when it is whole and its givens are sound.
  void RestoreLastGame();
  // The closing step: the current game into "SaveLastGame". A failed write throws.
  void SaveLastGame();

  // ---- Save points ----
  bool IsSavePointEmpty(int n) const;
  int32_t FindSavePointOfBoard() const;
  void SavePointButton(uint8_t n);
  void StoreSavePoint(int n);
  void RecallSavePoint(int n);
  void PopupMenu_ClearMemClick(int tag);
  void PopupMenu_Memory_SetReset_Click(int tag);
  // Start-up: the slots from "Memory", their buttons painted, bit 6 set from them.
  void LoadSavePoints();

 private:
  void ComputeSolution();
  void PaintSavePoint(int n);
  bool AnySavePointUsed() const;
  // Writes "Memory"; on a failed write the slots and their display go back to Before.
  void WriteSavePoints(const std::array<TSavePoint, kSavePointCount>& before);
  void ShowError(int32_t id, bool silent);
  // The indicators for Units and the marks of the fields in them, when Units changed.
  void ShowCompleteUnits(const CompleteUnits& units);

  GameState& g_;
  Engine& engine_;
  EnginePlatform& clock_;
  NbRegistry& registry_;
  PlayView& view_;
  PlayStatus& status_;
  PlayDialogs& dialogs_;
  PlayTimer& blinkTimer_;
  TUndoList undo_;

  uint16_t stateWord_ = 0;
  uint16_t enabledButtons_ = 0x01FF;
  bool autoMode_ = false;
  uint8_t smileyState_ = 0;
  uint8_t inputMode_ = 0;

  bool clockRunning_ = false;
  bool blinkTimerEnabled_ = false;
  bool colonsOn_ = false;
  uint32_t startTick_ = 0;
  uint32_t elapsedMs_ = 0;

  int hiddenSolve_ = 0;
  // The complete units the indicators show; a new game keeps them until the board changes.
  CompleteUnits shownUnits_;
};

}  // namespace nb
