// The player's edits of the selected field, each checked first: a refused one shows its error
// in the status window, except for fill towards, which refuses silently.
#pragma once

#include <cstdint>

#include "engine/game_state.h"
#include "engine/types.h"
#include "foundation/play/play_interfaces.h"
#include "foundation/play/play_state_word.h"
#include "resources/text_ids.h"

namespace nb {

class PlayController;

// The kind of a manual change of the selected field.
enum TCellChangeOp : uint8_t {
  ccSet = 0,      // the given mask (one digit)
  ccAdd = 1,      // old mask or the given mask
  ccRemove = 2,   // old mask without the given mask
  ccReplace = 5,  // the given mask (paste; clearing with an empty mask)
  ccFill = 6,     // the given mask (fill towards; refusals are silent)
};

class PlayEdits {
 public:
  // The board they change and the solution they check against are the controller's.
  PlayEdits(GameState& g, PlayView& view, PlayStatus& status, PlayStateWord& word,
            PlayController& game);

  bool ValidateCellChange(CellMask mask, TCellChangeOp op);
  void SetDigitInSelectedCell(int d);
  void AddDigitToSelectedCell(int d);
  void RemoveDigitFromSelectedCell(int d);
  void ClearSelectedCell();
  void ChangeSelectedCell(CellMask newMask);

 private:
  void ShowError(TextId id, bool silent);

  GameState& g_;
  PlayView& view_;
  PlayStatus& status_;
  PlayStateWord& word_;
  PlayController& game_;
};

}  // namespace nb
