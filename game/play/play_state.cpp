// State word, enabling of commands, automatic mode, smiley state and input mode.
#include "game/play/play_controller.h"

namespace nb {

namespace {

constexpr int kMenuButtonElement = 36;

bool Masked(uint16_t w, uint16_t mask, uint16_t want) {
  return (w & mask) == want;
}

}  // namespace

PlayController::PlayController(GameState& g, Engine& engine, EnginePlatform& clock,
                               NbRegistry& registry, PlayView& view, PlayStatus& status,
                               PlayDialogs& dialogs, PlayTimer& blinkTimer)
    : g_(g),
      engine_(engine),
      clock_(clock),
      registry_(registry),
      view_(view),
      status_(status),
      dialogs_(dialogs),
      blinkTimer_(blinkTimer),
      undo_(g, *this) {
  engine_.SetWindow(this);
}

PlayController::~PlayController() {
  engine_.SetWindow(nullptr);
}

void PlayController::SetStateBit(int bit, bool on) {
  uint16_t w = stateWord_;
  if (on)
    w = static_cast<uint16_t>(w | (1u << bit));
  else
    w = static_cast<uint16_t>(w & ~(1u << bit));
  ApplyState(w);
}

void PlayController::ApplyState(uint16_t w) {
  if (w == stateWord_) return;
  const uint16_t old = stateWord_;
  stateWord_ = w;

  const bool undoOk = Masked(w, 0x0099, 0x0081);
  const bool redoOk = Masked(w, 0x00A9, 0x0081);
  uint16_t buttons = 0x01FF;
  auto setButton = [&buttons](int b, bool on) {
    if (!on) buttons = static_cast<uint16_t>(buttons & ~(1u << b));
  };
  setButton(2, Masked(w, 0x0181, 0x0081));
  setButton(3, undoOk);
  setButton(4, redoOk);
  setButton(5, Masked(w, 0x0089, 0x0081) && (undoOk || redoOk));
  for (int b = 0; b < 9; ++b) SetMenuButtonEnabled(b, (buttons >> b) & 1);

  const bool clearOk = Masked(w, 0x0041, 0x0041);
  view_.SetActionEnabled(PlayAction::PopupMenu_Memory_Clear_All, clearOk);
  view_.SetActionEnabled(PlayAction::PopupMenu_Memory_Clear_All_To, clearOk);
  view_.SetActionEnabled(PlayAction::PopupMenu_Memory_Clear_All_From, clearOk);
  view_.SetActionEnabled(PlayAction::PopupMenu_Memory_ClearOnce, clearOk);

  const bool helpOk = Masked(w, 0x0189, 0x0081);
  for (PlayAction a :
       {PlayAction::Action_Help_OneStep, PlayAction::PopupMenu_Help_SetFieldsTo1upto9,
        PlayAction::PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocks,
        PlayAction::PopupMenu_Help_AutoClean, PlayAction::PopupMenu_Help_SeekUniqueValues,
        PlayAction::PopupMenu_Help_SeekUnmistakableValuesIn3x3Group,
        PlayAction::PopupMenu_Help_SameNumSetInDiffFields, PlayAction::PopupMenu_Help_OneStep})
    view_.SetActionEnabled(a, helpOk);

  view_.SetActionEnabled(PlayAction::PopupMenu_Memory_SetGet, !autoMode_);
  view_.SetActionEnabled(PlayAction::PopupMenu_Files_Save, Masked(w, 0x0081, 0x0081));

  // The display switches at once between the time and the dashes of no valid time.
  if (((old ^ w) >> sw::kNoValidTime) & 1) BlinkTimerTimer();
  if (!((old >> sw::kHelpUsed) & 1) && ((w >> sw::kHelpUsed) & 1)) SetSmileyState(2);
  UpdateEditActions();
}

void PlayController::UpdateEditActions() {
  const bool pasteOk = Masked(stateWord_, 0x0189, 0x0081);
  const bool copyOk = Masked(stateWord_, 0x0089, 0x0081);
  bool nonEmpty = false;
  bool editable = false;
  const int32_t sel = g_.SelIndex;
  if (sel >= 0 && sel < kCellCount) {
    nonEmpty = g_.Board.Cells[sel] != 0;
    editable = !g_.Board.Given.Test(sel);
  }
  view_.SetActionEnabled(PlayAction::Action_Edit_Copy, copyOk && nonEmpty);
  view_.SetActionEnabled(PlayAction::Action_Edit_Paste, pasteOk && editable);
  const bool fillOk = pasteOk && editable && nonEmpty;
  for (PlayAction a :
       {PlayAction::PopupMenu_Help_CopyTo, PlayAction::Action_PasteRight,
        PlayAction::Action_PasteBottom, PlayAction::Action_PasteLeft, PlayAction::Action_PasteTop})
    view_.SetActionEnabled(a, fillOk);
}

void PlayController::SetMenuButtonEnabled(int button, bool on) {
  if (button < 0 || button > 8) return;
  const bool was = (enabledButtons_ >> button) & 1;
  if (was != on) {
    if (on)
      enabledButtons_ = static_cast<uint16_t>(enabledButtons_ | (1u << button));
    else
      enabledButtons_ = static_cast<uint16_t>(enabledButtons_ & ~(1u << button));
    view_.PaintElement(kMenuButtonElement + button, !on);
  }
  // The action's shortcut follows the button.
  view_.SetActionEnabled(MenuButtonActions[button], on);
}

void PlayController::SetAutoMode(bool on) {
  autoMode_ = on;
  SetStateBit(sw::kAutoRun, on);
  if (on) {
    engine_.ClearStop();
    SetClockRunning(true);
    PendingAction = nullptr;
    SetStateBit(sw::kHelpUsed, true);
    g_.AutoSteps = 0;
  } else if (PendingAction) {
    // Taken out before it runs, so that it runs once even when it ends in another run.
    auto action = std::move(PendingAction);
    PendingAction = nullptr;
    action();
  }
  status_.StateAnimateRunning(on);
}

void PlayController::SetSmileyState(uint8_t s) {
  if (smileyState_ != 2 && s == 2) stateWord_ = static_cast<uint16_t>(stateWord_ | 0x0400);
  if (smileyState_ != 2 || s == 2) smileyState_ = s;
  status_.StateSetSmileyIcon(smileyState_);
}

void PlayController::ResetSmileyState() {
  smileyState_ = 0;
  ApplyWarningLevel();
}

void PlayController::ApplyWarningLevel() {
  SetSmileyState(view_.WarningLevel() != 0 ? 1 : 0);
}

void PlayController::SetInputMode(int32_t mode) {
  if (mode == 3 || mode == 4) {
    mode -= 2;
    SetStateBit(sw::kInputLocked, true);
  }
  inputMode_ = static_cast<uint8_t>(mode);
  uint8_t shown = inputMode_;
  if (TestStateBit(sw::kInputLocked) && inputMode_ != 0) shown = static_cast<uint8_t>(shown + 2);
  if (CtrlDown && !ShiftDown)
    shown = inputMode_ == 2 ? 1 : 2;  // Ctrl swaps add and remove, and turns set into remove
  else if (ShiftDown && !CtrlDown)
    shown = 0;
  status_.StateSetInputModeIcon(shown);
}

void PlayController::StateShowLastActionId(int32_t id) {
  if (g_.ShowSteps) status_.StateShowLastActionId(id);
}

}  // namespace nb
