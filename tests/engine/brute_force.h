// An independent backtracking solver that counts solutions, for checking the logic solver.
#pragma once

#include <array>
#include <cstdint>

namespace nb::test {

// Keeps a bit mask of placed digits per row, column and box, with bit d for digit d, and always
// fills the cell with the fewest free digits first.
class BruteForce {
 public:
  // Digits 1..9 or 0 per cell. Counts solutions up to Limit; the first one found is kept.
  int Count(const std::array<int, 81>& grid, int limit = 2) {
    cells_ = grid;
    rows_.fill(0);
    cols_.fill(0);
    boxes_.fill(0);
    for (int i = 0; i < 81; ++i) {
      if (!cells_[i]) continue;
      const uint16_t bit = static_cast<uint16_t>(1u << cells_[i]);
      // A clue that repeats a digit in its row, column or box makes the grid unsolvable, so 0 is
      // returned before searching.
      if ((rows_[i / 9] | cols_[i % 9] | boxes_[Box(i)]) & bit) return 0;
      Mark(i, bit);
    }
    count_ = 0;
    limit_ = limit;
    Search();
    return count_;
  }
  const std::array<int, 81>& Solution() const { return solution_; }

 private:
  // Box index from band and stack: cell 40 gives 1 * 3 + 1 = 4.
  static int Box(int i) { return (i / 27) * 3 + (i % 9) / 3; }
  // XOR sets a digit on the first call and clears it on the second, which undoes each trial
  // placement.
  void Mark(int i, uint16_t bit) {
    rows_[i / 9] ^= bit;
    cols_[i % 9] ^= bit;
    boxes_[Box(i)] ^= bit;
  }
  void Search() {
    int best = -1, bestCount = 10;
    uint16_t bestFree = 0;
    for (int i = 0; i < 81; ++i) {
      if (cells_[i]) continue;
      const uint16_t free =
          static_cast<uint16_t>(~(rows_[i / 9] | cols_[i % 9] | boxes_[Box(i)]) & 0x3FE);
      const int n = __builtin_popcount(free);
      if (n < bestCount) {
        best = i;
        bestCount = n;
        bestFree = free;
        // An empty cell with no free digit ends this branch.
        if (n == 0) return;
      }
    }
    // No empty cell left means a full solution; only the first one is copied.
    if (best < 0) {
      if (count_++ == 0) solution_ = cells_;
      return;
    }
    // Stops trying digits once limit_ solutions are found.
    for (int d = 1; d <= 9 && count_ < limit_; ++d) {
      const uint16_t bit = static_cast<uint16_t>(1u << d);
      if (!(bestFree & bit)) continue;
      cells_[best] = d;
      Mark(best, bit);
      Search();
      Mark(best, bit);
      cells_[best] = 0;
    }
  }
  std::array<int, 81> cells_{}, solution_{};
  std::array<uint16_t, 9> rows_{}, cols_{}, boxes_{};
  int count_ = 0, limit_ = 2;
};

}  // namespace nb::test
