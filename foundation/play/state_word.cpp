/*
 * Derives from the state word alone which menu buttons, save-point clearing, technique commands
 * and file save are enabled. Together with two facts about the selected field, it also derives
 * which copy, paste and fill commands are enabled. Both functions are pure, and PlayStateWord
 * applies their results to the window.
 */
#include "foundation/play/state_word.h"

namespace nb {

StateEnabling EnablingOf(uint16_t word) {
  StateEnabling e;
  const bool undo = state::CanUndo(word);
  const bool redo = state::CanRedo(word);
  // Files, Samples, ClearMem, Options and Help are always enabled.
  auto only = [&e](int button, bool on) {
    if (!on) e.MenuButtons = static_cast<uint16_t>(e.MenuButtons & ~(1u << button));
  };
  only(MenuButton::Start, state::CanStart(word));
  only(MenuButton::Undo, undo);
  only(MenuButton::Redo, redo);
  // Return needs no running automatic mode, plus the ability to undo or redo. With both NoUndo and
  // NoRedo set, it is disabled.
  only(MenuButton::Return, state::NotRunning(word) && (undo || redo));
  e.ClearSavePoints = state::CanClearSavePoints(word);
  e.Techniques = state::CanChange(word);
  e.FileSave = state::Playable(word);
  return e;
}

EditEnabling EditEnablingOf(uint16_t word, bool nonEmpty, bool editable) {
  EditEnabling e;
  const bool pasteOk = state::CanChange(word);
  e.Copy = state::NotRunning(word) && nonEmpty;  // a given field can be copied
  e.Paste = pasteOk && editable;
  e.Fill = pasteOk && editable && nonEmpty;
  return e;
}

}  // namespace nb
