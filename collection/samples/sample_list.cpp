#include "collection/samples/sample_list.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/settings_store.h"

namespace nb {

std::string SampleNumberText(int32_t position, int32_t direction, int32_t numShift) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%d.%d.%d", position + 1, direction + 1, numShift + 1);
  return buf;
}

std::optional<int64_t> ParsePuzzleNumberName(std::string_view name) {
  if (name.empty() || name.size() > 10) return std::nullopt;
  int64_t n = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > 0xFFFFFFFFll) return std::nullopt;
  return n;
}

int32_t RenumberAfterDelete(int32_t n, const std::vector<int32_t>& deletedAscending) {
  if (n == 0) return 0;
  for (auto d = deletedAscending.rbegin(); d != deletedAscending.rend(); ++d) {
    if (n > *d) {
      --n;
    } else if (n == *d) {
      return 0;
    }
  }
  return n;
}

namespace {

// Moves value From to To inside the transaction, with its type and data as they are.
void MoveValue(SettingsStore::Transaction& t, const std::string& key, const std::string& from,
               const std::string& to) {
  std::optional<RegValue> value = t.ReadValue(key, from);
  if (!value || t.ValueExists(key, to)) return;
  t.WriteValue(key, to, std::move(*value));
  t.DeleteValue(key, from);
}

}  // namespace

void RenumberHallOfFame(SettingsStore& store, const std::string& key,
                        const std::vector<int32_t>& deletedAscending, int32_t builtinCount) {
  if (deletedAscending.empty() || !store.KeyExists(key)) return;
  SettingsStore::Transaction t(store);
  std::vector<std::pair<int64_t, std::string>> moves;
  for (const std::string& name : t.ValueNames(key)) {
    const auto n = ParsePuzzleNumberName(name);
    if (!n || *n <= builtinCount) continue;
    const auto below = std::lower_bound(deletedAscending.begin(), deletedAscending.end(), *n) -
                       deletedAscending.begin();
    if (below < static_cast<ptrdiff_t>(deletedAscending.size()) &&
        deletedAscending[static_cast<size_t>(below)] == *n) {
      t.DeleteValue(key, name);
    } else if (below > 0) {
      moves.emplace_back(*n, name);
    }
  }
  std::sort(moves.begin(), moves.end());
  for (const auto& [n, name] : moves) {
    const int64_t below = std::lower_bound(deletedAscending.begin(), deletedAscending.end(), n) -
                          deletedAscending.begin();
    MoveValue(t, key, name, std::to_string(n - below));
  }
  t.Commit();
}

void ResetHallOfFame(SettingsStore& store, const std::string& key, int32_t builtinCount) {
  if (!store.KeyExists(key)) return;
  SettingsStore::Transaction t(store);
  const std::vector<std::string> names = t.ValueNames(key);
  if (names.empty()) {
    t.DeleteKey(key);
  } else {
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
      const auto n = ParsePuzzleNumberName(*name);
      if (n && *n > builtinCount) t.DeleteValue(key, *name);
    }
  }
  t.Commit();
}

void SampleList::Load(std::vector<std::string> builtin, const std::vector<std::string>& own) {
  builtinCount_ = static_cast<int32_t>(builtin.size());
  builtin.insert(builtin.end(), own.begin(), own.end());
  entries_.Assign(std::move(builtin));
  selected_.assign(entries_.Size(), 0);
  selectedCount_ = 0;
  itemIndex_ = -1;
  SelectSample(std::min(0, Count() - 1), true);
}

std::vector<std::string> SampleList::OwnEntries() const {
  const auto& e = entries_.Entries();
  return {e.begin() + builtinCount_, e.end()};
}

void SampleList::SelectSample(int32_t index, bool select) {
  if (index < 0 || index >= Count()) index = -1;
  if (index >= 0 && select) SetSelected(index, true);
  itemIndex_ = index;
}

bool SampleList::Selected(int32_t index) const {
  return index >= 0 && index < Count() && selected_[static_cast<size_t>(index)] != 0;
}

void SampleList::SetSelected(int32_t index, bool selected) {
  if (index < 0 || index >= Count()) return;
  uint8_t& flag = selected_[static_cast<size_t>(index)];
  if ((flag != 0) == selected) return;
  flag = selected ? 1 : 0;
  selectedCount_ += selected ? 1 : -1;
}

void SampleList::ClearSelection() {
  std::fill(selected_.begin(), selected_.end(), 0);
  selectedCount_ = 0;
}

bool SampleList::BuiltinSelected() const {
  return std::any_of(selected_.begin(), selected_.begin() + builtinCount_,
                     [](uint8_t f) { return f != 0; });
}

std::vector<int32_t> SampleList::SelectedIndices() const {
  std::vector<int32_t> list;
  for (int32_t i = 0; i < Count(); ++i)
    if (selected_[static_cast<size_t>(i)]) list.push_back(i);
  return list;
}

void SampleList::Append(std::string entry) {
  entries_.Append(std::move(entry));
  selected_.push_back(0);
}

void SampleList::Replace(int32_t index, std::string entry) {
  if (index < 0 || index >= Count()) return;
  entries_.Replace(static_cast<size_t>(index), std::move(entry));
}

void SampleList::ErasePositions(const std::vector<size_t>& positions, bool shiftCurrent) {
  int32_t keep = itemIndex_;
  if (shiftCurrent)
    keep -= static_cast<int32_t>(std::lower_bound(positions.begin(), positions.end(),
                                                  static_cast<size_t>(std::max(keep, 0))) -
                                 positions.begin());
  // The index follows the erase itself; the flags move up the same way.
  entries_.Erase(positions);
  for (const size_t p : positions) selectedCount_ -= selected_[p];
  EraseAscending(selected_, positions);
  if (Count() <= keep) keep = Count() - 1;
  SelectSample(keep, true);
}

std::vector<int32_t> SampleList::DeleteSelectedOwn() {
  std::vector<int32_t> deleted;
  std::vector<size_t> positions;
  for (auto at = std::find(selected_.begin() + builtinCount_, selected_.end(), 1);
       at != selected_.end(); at = std::find(at + 1, selected_.end(), 1)) {
    positions.push_back(static_cast<size_t>(at - selected_.begin()));
    deleted.push_back(static_cast<int32_t>(positions.back()) + 1);
  }
  ErasePositions(positions, true);
  return deleted;
}

void SampleList::ResetOwn() {
  // The current entry keeps its position, not its puzzle: the list only gets shorter.
  std::vector<size_t> positions;
  for (int32_t p = builtinCount_; p < Count(); ++p) positions.push_back(static_cast<size_t>(p));
  ErasePositions(positions, false);
}

}  // namespace nb
