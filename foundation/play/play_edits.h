// The player's edits of the selected field, each checked first: a refused one shows its error
// in the status window, except for fill towards, which refuses silently.
#pragma once

#include <cstdint>

#include "engine/game_state.h"
#include "engine/types.h"
#include "foundation/option_settings.h"
#include "foundation/play/play_board.h"
#include "foundation/play/play_clock.h"
#include "foundation/play/play_interfaces.h"
#include "foundation/play/play_state_word.h"
#include "resources/text_ids.h"

namespace nb {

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
  // Board holds the solution they check against; Options the warning level, read at each check.
  PlayEdits(GameState& g, const OptionSettings& options, PlayStatus& status, PlayBoard& board,
            PlayStateWord& word, PlayClock& clock);

  bool ValidateCellChange(CellMask mask, TCellChangeOp op);
  void SetDigitInSelectedCell(int d);
  void AddDigitToSelectedCell(int d);
  void RemoveDigitFromSelectedCell(int d);
  void ClearSelectedCell();
  void ChangeSelectedCell(CellMask newMask);

 private:
  void ShowError(TextId id, bool silent);

  GameState& g_;
  const OptionSettings& options_;
  PlayStatus& status_;
  PlayBoard& board_;
  PlayStateWord& word_;
  PlayClock& clock_;
};

}  // namespace nb
