// A puzzle list that keeps an index of its entries' variant classes, so that the duplicate
// search of SudokuNotInList costs a hash lookup instead of a pass over the whole list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nb {

// A key shared by all 72 variants (8 directions x 9 digit shifts) of a text, letter case
// ignored; nullopt for a text that can never be found as a duplicate (not 81 characters, or
// givens outside 1..80). Texts of one key are usually, not always, variants of each other: the
// key only narrows the search.
std::optional<uint64_t> VariantKey(std::string_view s);

// Removes the elements at Positions (strictly ascending, inside V) in one pass: the runs between
// them move up as blocks.
template <typename T>
void EraseAscending(std::vector<T>& v, const std::vector<size_t>& positions) {
  if (positions.empty()) return;
  auto to = v.begin() + static_cast<std::ptrdiff_t>(positions.front());
  for (size_t i = 0; i < positions.size(); ++i) {
    const size_t end = i + 1 < positions.size() ? positions[i + 1] : v.size();
    to = std::move(v.begin() + static_cast<std::ptrdiff_t>(positions[i] + 1),
                   v.begin() + static_cast<std::ptrdiff_t>(end), to);
  }
  v.erase(to, v.end());
}

// The entries are held here, and changed only through the members below, so that the index
// always describes exactly the list it answers for. List order is the order of Entries().
class PuzzleIndex {
 public:
  PuzzleIndex() = default;
  explicit PuzzleIndex(std::vector<std::string> entries) { Assign(std::move(entries)); }

  void Assign(std::vector<std::string> entries);
  void Append(std::string entry);
  // The entry at Position becomes Entry; the others keep their places.
  void Replace(size_t position, std::string entry);
  // Removes entries [First, Last); the later ones move up. Positions past the end throw
  // std::out_of_range.
  void Erase(size_t first, size_t last);
  void Erase(size_t position) { Erase(position, position + 1); }
  // Removes the entries at Positions, which ascend strictly, in one pass: the work grows with
  // the removed entries and the moves of the later ones, never with a new index of the list.
  // A position out of order or past the end throws std::out_of_range and changes nothing.
  void Erase(const std::vector<size_t>& positions);
  void Clear();

  size_t Size() const { return entries_.size(); }
  const std::string& operator[](size_t position) const { return entries_.at(position); }
  const std::vector<std::string>& Entries() const { return entries_; }

  // SudokuNotInList(P, &Entries(), SkipIndex, Index, Givens), with the same result, Index and
  // Givens in every case.
  bool NotInList(std::string_view p, bool skipIndex, int32_t& index, int32_t& givens) const;

 private:
  // Ids grow with every append and stay with their entry, so ascending ids are list order.
  struct Slot {
    uint64_t id;
    std::optional<uint64_t> key;
  };

  void AddToBucket(uint64_t key, uint64_t id);
  void RemoveFromBucket(uint64_t key, uint64_t id);
  size_t PositionOf(uint64_t id) const;

  std::vector<std::string> entries_;
  std::vector<Slot> slots_;                                      // one per entry, ids ascending
  std::unordered_map<uint64_t, std::vector<uint64_t>> buckets_;  // key -> ids, ascending
  uint64_t nextId_ = 0;
};

}  // namespace nb
