// The samples list without its window: the built-in and own puzzles with their selection, the
// puzzle numbers of their variants and the renumbering of the current game and of the hall of
// fame when own puzzles go away.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/puzzle_index.h"
#include "resources/text_ids.h"

namespace nb {

class SettingsStore;

// "%d.%d.%d" of Position + 1, Direction + 1 and NumShift + 1.
std::string SampleNumberText(int32_t position, int32_t direction, int32_t numShift);

// A hall-of-fame value name as a puzzle number: ASCII digits only, no sign, blank or other
// form; nullopt otherwise (and for numbers beyond 32 bits).
std::optional<int64_t> ParsePuzzleNumberName(std::string_view name);

// The current game's puzzle number after the puzzles DeletedAscending were removed: 0 when
// the game's own puzzle was among them, N unchanged for 0.
int32_t RenumberAfterDelete(int32_t n, const std::vector<int32_t>& deletedAscending);

// The hall-of-fame values after DeletedAscending were removed: values of deleted numbers go,
// later ones above BuiltinCount move down by the count of deleted numbers below them; other
// names stay. One transaction; nothing when the key does not exist.
void RenumberHallOfFame(SettingsStore& store, const std::string& key,
                        const std::vector<int32_t>& deletedAscending, int32_t builtinCount);

// After a reset: every value named by a number above BuiltinCount goes; a key that held no
// values at all is deleted.
void ResetHallOfFame(SettingsStore& store, const std::string& key, int32_t builtinCount);

// The list with its selection and current entry. Entries below BuiltinCount are built in and
// are never changed, deleted or stored.
class SampleList {
 public:
  void Load(std::vector<std::string> builtin, const std::vector<std::string>& own);

  const PuzzleIndex& Entries() const { return entries_; }
  int32_t Count() const { return static_cast<int32_t>(entries_.Size()); }
  int32_t BuiltinCount() const { return builtinCount_; }
  bool HasOwn() const { return Count() > builtinCount_; }
  std::vector<std::string> OwnEntries() const;

  int32_t ItemIndex() const { return itemIndex_; }
  // An index outside the list becomes -1; with Select the entry joins the selection.
  void SelectSample(int32_t index, bool select);
  void SetItemIndex(int32_t index) { itemIndex_ = index >= 0 && index < Count() ? index : -1; }
  bool Selected(int32_t index) const;
  void SetSelected(int32_t index, bool selected);
  void ClearSelection();
  bool AnySelected() const { return selectedCount_ > 0; }
  // Some selected entry is built in.
  bool BuiltinSelected() const;
  // The selected entries in list order.
  std::vector<int32_t> SelectedIndices() const;

  void Append(std::string entry);
  void Replace(int32_t index, std::string entry);

  // Removes the selected own entries and returns their puzzle numbers, ascending; the current
  // entry keeps its place among the rest (or becomes the last one) and is selected.
  std::vector<int32_t> DeleteSelectedOwn();
  // Removes every own entry; the current entry stays or becomes the last one, selected.
  void ResetOwn();

 private:
  // Removes the entries at Positions (ascending); with ShiftCurrent the current entry keeps its
  // puzzle, else its position.
  void ErasePositions(const std::vector<size_t>& positions, bool shiftCurrent);

  PuzzleIndex entries_;
  std::vector<uint8_t> selected_;
  int32_t selectedCount_ = 0;
  int32_t builtinCount_ = 0;
  int32_t itemIndex_ = -1;
};

}  // namespace nb
