// The linear history of the current puzzle: one full snapshot per position, with the current
// position, undo, redo, return to the start and the stream that a whole-game file carries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/types.h"
#include "foundation/play/byte_stream.h"
#include "foundation/play/stored_layouts.h"
#include "resources/text_ids.h"

namespace nb {

// One history entry. Stored as 170 bytes: step count (4), selected field (4), 81 cell masks.
struct TUndoData {
  static constexpr size_t DataSize = 170;

  int32_t StepCount = 0;
  int32_t SelIndex = -1;
  std::array<CellMask, kCellCount> Cells{};

  // Error 531 when the stream ends inside the entry.
  static TUndoData CreateFromStream(ByteStream& stream);
  // Error 532 when the stream takes fewer than 170 bytes.
  void SaveToStream(ByteStream& stream) const;

  std::array<uint8_t, DataSize> Encode() const;
  static TUndoData Decode(const uint8_t* bytes);
  friend bool operator==(const TUndoData&, const TUndoData&) = default;
};

class TUndoList {
 public:
  // What the history changes on the main window.
  class Host {
   public:
    virtual ~Host() = default;
    virtual void SetStateBit(int bit, bool on) = 0;
    virtual void ApplyCells(const std::array<CellMask, kCellCount>& cells, int32_t cursor,
                            bool forceAll) = 0;
    virtual void SetStepCount(int32_t n) = 0;
    virtual void StateShowLastActionId(TextId id) = 0;
    // While True the board must not change: navigation does nothing.
    virtual bool BoardLocked() const = 0;
  };

  explicit TUndoList(Host& host);

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  int32_t Position() const { return position_; }
  const TUndoData& Item(int32_t i) const { return entries_.at(static_cast<size_t>(i)); }

  // A puzzle is set up: steps are recorded and the clock may run.
  bool PuzzleActive() const { return puzzleActive_; }
  void SetPuzzleActive(bool on) { puzzleActive_ = on; }
  // The history position at which save point N was stored, -1 when it is not in this history.
  int32_t SavePointIndex(int n) const { return savePointIndex_.at(static_cast<size_t>(n)); }
  void SetSavePointIndex(int n, int32_t position) {
    savePointIndex_.at(static_cast<size_t>(n)) = position;
  }

  // Position := P; bit 4 (undo not possible) := P <= 0, bit 5 (redo not possible) :=
  // P >= Count - 1.
  void SetPosition(int32_t p);
  // Appends a snapshot after the current position, dropping the redo tail; only while a puzzle
  // is active.
  void AddStep(const std::array<CellMask, kCellCount>& cells, int32_t stepCount, int32_t selIndex);
  // Ends the active puzzle, drops every entry and unlinks all save points.
  void Clear();
  // Shows entry I on the board; out-of-range I does nothing.
  void GoToStep(int32_t i);
  void Undo();
  void Redo();
  void ReturnToStart();

  // Count (4), Position (4), then the entries. Error 532 when the stream takes less.
  void SaveToStream(ByteStream& stream) const;
  // Replaces the history with the stream's. Error 531 for a stream that ends early, a negative
  // count, more entries than the stream holds, or a position outside the entries; the history
  // is then left empty.
  void LoadFromStream(ByteStream& stream);

 private:
  void Append(const TUndoData& entry);

  Host& host_;
  std::vector<TUndoData> entries_;
  int32_t position_ = -1;
  bool puzzleActive_ = false;
  std::array<int32_t, kSavePointCount> savePointIndex_{};
};

}  // namespace nb
