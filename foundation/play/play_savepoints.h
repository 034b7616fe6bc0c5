// The nine save points: stored into empty slots, recalled from occupied ones, cleared by the
// menu, and kept in "Memory" between runs.
#pragma once

#include <array>
#include <cstdint>

#include "engine/game_state.h"
#include "foundation/nb_registry.h"
#include "foundation/play/play_board.h"
#include "foundation/play/play_clock.h"
#include "foundation/play/play_interfaces.h"
#include "foundation/play/play_state_word.h"
#include "foundation/play/stored_layouts.h"
#include "foundation/play/undo_list.h"

namespace nb {

// The tags of the save-point clearing menu items: all slots, or a first tag plus slot 0..8
// for one slot, the slots up to it, or the slots from it on.
namespace ClearMemTag {
inline constexpr int All = 0;
inline constexpr int One = 1;
inline constexpr int UpTo = 65;
inline constexpr int From = 129;
}  // namespace ClearMemTag

class PlaySavePoints {
 public:
  // A recall starts the game from the slot on Board, or jumps in History when the slot was
  // stored in it.
  PlaySavePoints(GameState& g, NbRegistry& registry, PlayCanvas& canvas, PlayWindow& window,
                 PlayStatus& status, PlayBoard& board, PlayStateWord& word, TUndoList& history,
                 PlayClock& clock);

  // The nine slots as "Memory" holds them.
  const std::array<TSavePoint, kSavePointCount>& Slots() const { return slots_; }
  std::array<TSavePoint, kSavePointCount>& Slots() { return slots_; }
  bool IsSavePointEmpty(int n) const;
  // The slot that holds this very board record, or -1.
  int32_t FindSavePointOfBoard() const;
  // An empty slot stores, an occupied one recalls.
  void SavePointButton(uint8_t n);
  void StoreSavePoint(int n);
  void RecallSavePoint(int n);
  // Tag: a ClearMemTag.
  void PopupMenu_ClearMemClick(int tag);
  void PopupMenu_Memory_SetReset_Click(int tag);
  // Start-up: the slots from "Memory", their buttons painted, bit 6 set from them.
  void LoadSavePoints();

 private:
  void PaintSavePoint(int n);
  bool AnySavePointUsed() const;
  // Writes "Memory"; on a failed write the slots and their display go back to Before.
  void WriteSavePoints(const std::array<TSavePoint, kSavePointCount>& before);

  GameState& g_;
  NbRegistry& registry_;
  PlayCanvas& canvas_;
  PlayWindow& window_;
  PlayStatus& status_;
  PlayBoard& board_;
  PlayStateWord& word_;
  TUndoList& history_;
  PlayClock& clock_;
  std::array<TSavePoint, kSavePointCount> slots_{};
};

}  // namespace nb
