#include "engine/puzzle_index.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>

#include "engine/conv_tab.h"
#include "engine/puzzle_string.h"

namespace nb {
namespace {

constexpr int kLength = kSudokuStringLength;

inline bool IsBlank(char ch) {
  return ch == '0' || ch == ' ';
}

inline bool IsDigit(char ch) {
  return ch >= '1' && ch <= '9';
}

// The two character rules of TransformSudoku and SudokuNotInList: digits shift cyclically,
// letters compare without case.
inline char ShiftDigit(char ch, int32_t numShift) {
  if (!IsDigit(ch)) return ch;
  int64_t v = (static_cast<int64_t>(ch - '1') + numShift + 270) % 9;
  if (v < 0) v += 9;
  return static_cast<char>('1' + v);
}

inline char Lower(char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

inline char At(std::string_view s, int i) {
  return s[static_cast<size_t>(i)];
}

// From[Direction * 81 + m]: the source cell that lands at cell m.
const std::array<int8_t, kDirectionCount * kLength>& InverseConvTab() {
  static const std::array<int8_t, kDirectionCount* kLength> table = [] {
    std::array<int8_t, kDirectionCount * kLength> t{};
    for (int d = 0; d < kDirectionCount; ++d)
      for (int i = 0; i < kLength; ++i)
        t[d * kLength + ConvTab[d * kLength + i]] = static_cast<int8_t>(i);
    return t;
  }();
  return table;
}

// One entry's comparison in SudokuNotInList: for some direction whose turned entry has its
// first given at K, the entry shifted by the difference of the two texts' characters there
// equals P, letter case ignored. P has 81 characters and Givens givens, its first at K.
bool MatchesEntry(std::string_view p, int32_t givens, int32_t k, std::string_view s) {
  // A text of another length turns into the empty text, which has no first given.
  if (s.size() != kLength || CountGivens(s) != givens) return false;
  const auto& inverse = InverseConvTab();
  for (int d = 0; d < kDirectionCount; ++d) {
    const int8_t* from = &inverse[static_cast<size_t>(d * kLength)];
    // S holds no zero character (its givens were counted), so the first given of the turned
    // text is its first character that is not blank.
    int m = 0;
    while (m < k && IsBlank(At(s, from[m]))) ++m;
    if (m < k || IsBlank(At(s, from[k]))) continue;
    const int32_t shift =
        static_cast<unsigned char>(At(p, k)) - static_cast<unsigned char>(At(s, from[k]));
    bool same = true;
    for (m = 0; m < kLength && same; ++m)
      same = Lower(ShiftDigit(At(s, from[m]), shift)) == Lower(At(p, m));
    if (same) return true;
  }
  return false;
}

}  // namespace

// The least of the eight turned texts, each in lower case with its digits shifted so that its
// first digit reads '1'. A turn or a shift of the text permutes those eight texts among
// themselves, so every variant has the same least one; a match of SudokuNotInList is such a
// variant up to letter case.
std::optional<uint64_t> VariantKey(std::string_view s) {
  if (s.size() != kLength) return std::nullopt;
  const int32_t givens = CountGivens(s);
  if (givens < 1 || givens > kLength - 1) return std::nullopt;
  std::array<char, kLength> best{}, t{};
  for (int d = 0; d < kDirectionCount; ++d) {
    const int8_t* to = &ConvTab[static_cast<size_t>(d * kLength)];
    for (int i = 0; i < kLength; ++i) t[static_cast<size_t>(to[i])] = Lower(At(s, i));
    const auto firstDigit = std::find_if(t.begin(), t.end(), IsDigit);
    if (firstDigit != t.end() && *firstDigit != '1') {
      const int down = *firstDigit - '1';  // 1..8
      for (char& ch : t)
        if (IsDigit(ch)) ch = static_cast<char>(ch - down < '1' ? ch - down + 9 : ch - down);
    }
    if (d == 0 || t < best) best = t;
  }
  return std::hash<std::string_view>{}(std::string_view(best.data(), best.size()));
}

void PuzzleIndex::Assign(std::vector<std::string> entries) {
  Clear();
  entries_ = std::move(entries);
  slots_.reserve(entries_.size());
  buckets_.reserve(entries_.size());
  for (const std::string& e : entries_) {
    slots_.push_back({nextId_++, VariantKey(e)});
    if (slots_.back().key) AddToBucket(*slots_.back().key, slots_.back().id);
  }
}

void PuzzleIndex::Append(std::string entry) {
  const Slot slot{nextId_++, VariantKey(entry)};
  entries_.push_back(std::move(entry));
  slots_.push_back(slot);
  if (slot.key) AddToBucket(*slot.key, slot.id);
}

void PuzzleIndex::Replace(size_t position, std::string entry) {
  if (position >= entries_.size()) throw std::out_of_range("PuzzleIndex::Replace");
  Slot& slot = slots_[position];
  if (slot.key) RemoveFromBucket(*slot.key, slot.id);
  slot.key = VariantKey(entry);
  entries_[position] = std::move(entry);
  if (slot.key) AddToBucket(*slot.key, slot.id);
}

void PuzzleIndex::Erase(size_t first, size_t last) {
  if (first > last || last > entries_.size()) throw std::out_of_range("PuzzleIndex::Erase");
  for (size_t i = first; i < last; ++i)
    if (slots_[i].key) RemoveFromBucket(*slots_[i].key, slots_[i].id);
  const auto offset = [](size_t i) { return static_cast<std::ptrdiff_t>(i); };
  entries_.erase(entries_.begin() + offset(first), entries_.begin() + offset(last));
  slots_.erase(slots_.begin() + offset(first), slots_.begin() + offset(last));
}

void PuzzleIndex::Erase(const std::vector<size_t>& positions) {
  for (size_t i = 0; i < positions.size(); ++i)
    if (positions[i] >= entries_.size() || (i > 0 && positions[i] <= positions[i - 1]))
      throw std::out_of_range("PuzzleIndex::Erase");
  if (positions.empty()) return;
  for (const size_t p : positions)
    if (slots_[p].key) RemoveFromBucket(*slots_[p].key, slots_[p].id);
  // The kept entries move up over the gaps; their ids, and so the buckets, stay valid.
  EraseAscending(entries_, positions);
  EraseAscending(slots_, positions);
}

void PuzzleIndex::Clear() {
  entries_.clear();
  slots_.clear();
  buckets_.clear();
  nextId_ = 0;
}

bool PuzzleIndex::NotInList(std::string_view p, bool skipIndex, int32_t& index,
                            int32_t& givens) const {
  givens = CountGivens(p);
  if (givens < 1 || givens > kLength - 1) return false;
  // The scan compares whole texts: only a text of 81 characters can equal a turned entry.
  if (p.size() != kLength) return true;
  const auto bucket = buckets_.find(*VariantKey(p));
  if (bucket == buckets_.end()) return true;
  const bool skipping = skipIndex && index >= 0 && static_cast<size_t>(index) < slots_.size();
  const uint64_t skipId = skipping ? slots_[static_cast<size_t>(index)].id : 0;
  const int32_t k = FirstGivenIndex(p);
  for (const uint64_t id : bucket->second) {
    if (skipping && id == skipId) continue;
    const size_t position = PositionOf(id);
    if (MatchesEntry(p, givens, k, entries_[position])) {
      index = static_cast<int32_t>(position);
      return false;
    }
  }
  return true;
}

void PuzzleIndex::AddToBucket(uint64_t key, uint64_t id) {
  std::vector<uint64_t>& ids = buckets_[key];
  ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
}

void PuzzleIndex::RemoveFromBucket(uint64_t key, uint64_t id) {
  const auto bucket = buckets_.find(key);
  if (bucket == buckets_.end()) return;
  std::vector<uint64_t>& ids = bucket->second;
  const auto it = std::lower_bound(ids.begin(), ids.end(), id);
  if (it != ids.end() && *it == id) ids.erase(it);
  if (ids.empty()) buckets_.erase(bucket);
}

size_t PuzzleIndex::PositionOf(uint64_t id) const {
  const auto it = std::lower_bound(slots_.begin(), slots_.end(), id,
                                   [](const Slot& s, uint64_t v) { return s.id < v; });
  return static_cast<size_t>(it - slots_.begin());
}

}  // namespace nb
