// State word, enabling of commands, automatic mode, smiley state and input mode.
#include "foundation/play/play_state_word.h"

#include "foundation/play/elements.h"

namespace nb {

PlayStateWord::PlayStateWord(GameState& g, Engine& engine, const OptionSettings& options,
                             PlayCanvas& canvas, PlayWindow& window, PlayStatus& status,
                             PlayClock& clock)
    : g_(g),
      engine_(engine),
      options_(options),
      canvas_(canvas),
      window_(window),
      status_(status),
      clock_(clock) {}

// Every bit change goes through ApplyState, so the enabling is derived again from the whole word.
void PlayStateWord::SetStateBit(int bit, bool on) {
  ApplyState(WithBit(stateWord_, bit, on));
}

// An unchanged word returns at once, so nothing is repainted. The old word is kept to detect which
// bits flipped.
void PlayStateWord::ApplyState(uint16_t w) {
  if (w == stateWord_) return;
  const uint16_t old = stateWord_;
  stateWord_ = w;

  const StateEnabling e = EnablingOf(w);
  for (int b = 0; b < kMenuButtonCount; ++b) SetMenuButtonEnabled(b, (e.MenuButtons >> b) & 1);
  for (PlayAction a :
       {PlayAction::PopupMenu_Memory_Clear_All, PlayAction::PopupMenu_Memory_Clear_All_To,
        PlayAction::PopupMenu_Memory_Clear_All_From, PlayAction::PopupMenu_Memory_ClearOnce})
    window_.SetActionEnabled(a, e.ClearSavePoints);
  for (PlayAction a :
       {PlayAction::Action_Help_OneStep, PlayAction::PopupMenu_Help_SetFieldsTo1upto9,
        PlayAction::PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocks,
        PlayAction::PopupMenu_Help_AutoClean, PlayAction::PopupMenu_Help_SeekUniqueValues,
        PlayAction::PopupMenu_Help_SeekUnmistakableValuesIn3x3Group,
        PlayAction::PopupMenu_Help_SameNumSetInDiffFields, PlayAction::PopupMenu_Help_OneStep})
    window_.SetActionEnabled(a, e.Techniques);
  // This entry follows autoMode_ rather than the word. SetAutoMode sets autoMode_ before the
  // AutoRun bit, so the flag is already current here.
  window_.SetActionEnabled(PlayAction::PopupMenu_Memory_SetGet, !autoMode_);
  window_.SetActionEnabled(PlayAction::PopupMenu_Files_Save, e.FileSave);

  // The display switches at once between the time and the dashes of no valid time.
  if (TestBit(old, StateBit::NoValidTime) != TestBit(w, StateBit::NoValidTime))
    clock_.BlinkTimerTimer();
  // Only the rising edge of HelpUsed sets the smiley. Clearing the bit leaves the smiley as it is.
  if (!TestBit(old, StateBit::HelpUsed) && TestBit(w, StateBit::HelpUsed))
    SetSmileyState(smiley::kHelped);
  UpdateEditActions();
}

// Without a valid selection, both facts stay false, so only the word decides.
void PlayStateWord::UpdateEditActions() {
  bool nonEmpty = false;
  bool editable = false;
  const int32_t sel = g_.SelIndex;
  if (sel >= 0 && sel < kCellCount) {
    nonEmpty = g_.Board.Cells[sel] != 0;
    editable = !g_.Board.Given.Test(sel);
  }
  const EditEnabling e = EditEnablingOf(stateWord_, nonEmpty, editable);
  window_.SetActionEnabled(PlayAction::Action_Edit_Copy, e.Copy);
  window_.SetActionEnabled(PlayAction::Action_Edit_Paste, e.Paste);
  for (PlayAction a :
       {PlayAction::PopupMenu_Help_CopyTo, PlayAction::Action_PasteRight,
        PlayAction::Action_PasteBottom, PlayAction::Action_PasteLeft, PlayAction::Action_PasteTop})
    window_.SetActionEnabled(a, e.Fill);
}

// An index out of range is ignored. The element is repainted only on a change, drawn extended
// while the button is disabled.
void PlayStateWord::SetMenuButtonEnabled(int button, bool on) {
  if (button < 0 || button >= kMenuButtonCount) return;
  const bool was = (enabledButtons_ >> button) & 1;
  if (was != on) {
    if (on)
      enabledButtons_ = static_cast<uint16_t>(enabledButtons_ | (1u << button));
    else
      enabledButtons_ = static_cast<uint16_t>(enabledButtons_ & ~(1u << button));
    canvas_.PaintElement(element::kMenuButton + button, !on);
  }
  // The action's shortcut follows the button.
  window_.SetActionEnabled(kMenuButtonActions[static_cast<size_t>(button)], on);
}

// Switching on clears the engine's stop, starts the clock, discards work left by an earlier run,
// marks help as used and zeroes AutoSteps.
void PlayStateWord::SetAutoMode(bool on) {
  autoMode_ = on;
  SetStateBit(StateBit::AutoRun, on);
  if (on) {
    engine_.ClearStop();
    clock_.SetClockRunning(true);
    afterAutoRun_.Discard();
    // Through ApplyState, this rising edge also sets the smiley to kHelped.
    SetStateBit(StateBit::HelpUsed, true);
    g_.AutoSteps = 0;
  }
  status_.StateAnimateRunning(on);
  // The queued work runs only after autoMode_ is false, so any RunAfterAutoRun call inside it runs
  // at once instead of being queued again.
  if (!on) afterAutoRun_.RunAll();
}

void PlayStateWord::RunAfterAutoRun(std::function<void()> work) {
  if (autoMode_)
    afterAutoRun_.Add(std::move(work));
  else
    work();
}

// Setting kHelped sets bit 10 directly. Once the smiley is kHelped, only kHelped can replace it:
// with state 2 and s = 1, the state stays 2. The icon is shown again on every call.
void PlayStateWord::SetSmileyState(uint8_t s) {
  // Bit 10 enables nothing, so it goes in without ApplyState.
  if (smileyState_ != smiley::kHelped && s == smiley::kHelped)
    stateWord_ = WithBit(stateWord_, StateBit::HelpUsed, true);
  if (smileyState_ != smiley::kHelped || s == smiley::kHelped) smileyState_ = s;
  status_.StateSetSmileyIcon(smileyState_);
}

// The state is cleared first, so ApplyWarningLevel can overwrite a sticky kHelped.
void PlayStateWord::ResetSmileyState() {
  smileyState_ = smiley::kNoWarnings;
  ApplyWarningLevel();
}

void PlayStateWord::ApplyWarningLevel() {
  SetSmileyState(options_.WarningLevel != warning::kNone ? smiley::kWatching : smiley::kNoWarnings);
}

void PlayStateWord::SetInputMode(int32_t mode) {
  // A locked form maps to its unlocked form: 3 becomes 3 - (3 - 1) = 1 (add) and 4 becomes 2
  // (remove), and the lock bit is set. An unlocked mode never clears the lock bit.
  if (mode == imAddLocked || mode == imRemoveLocked) {
    mode -= imAddLocked - imAdd;
    SetStateBit(StateBit::InputLocked, true);
  }
  inputMode_ = static_cast<uint8_t>(mode);
  // The icon's frames are the five modes.
  uint8_t shown = inputMode_;
  // While locked, add shows frame 3 and remove shows frame 4; set stays frame 0.
  if (TestStateBit(StateBit::InputLocked) && inputMode_ != imSet)
    shown = static_cast<uint8_t>(shown + imAddLocked - imAdd);
  const bool ctrl = keys_ && keys_->CtrlDown;
  const bool shift = keys_ && keys_->ShiftDown;
  // Ctrl alone shows add over remove and remove over anything else. Shift alone shows set. Both
  // keys or neither show the mode itself.
  if (ctrl && !shift)
    shown = inputMode_ == imRemove ? imAdd : imRemove;  // Ctrl swaps add and remove, and turns
                                                        // set into remove
  else if (shift && !ctrl)
    shown = imSet;
  status_.StateSetInputModeIcon(shown);
}

}  // namespace nb
