#include "game/play/state_word.h"

namespace nb {

StateEnabling EnablingOf(uint16_t word) {
  StateEnabling e;
  const bool undo = state::CanUndo(word);
  const bool redo = state::CanRedo(word);
  const bool enabled[kMenuButtonCount] = {true, true, state::CanStart(word),
                                          undo, redo, state::NotRunning(word) && (undo || redo),
                                          true, true, true};
  e.MenuButtons = 0;
  for (int b = 0; b < kMenuButtonCount; ++b)
    if (enabled[b]) e.MenuButtons = static_cast<uint16_t>(e.MenuButtons | (1u << b));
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
