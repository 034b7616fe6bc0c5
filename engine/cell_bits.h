// Sets of cells as bit words, and the peer and unit sets the solver's passes walk.
#pragma once

#include <cstdint>

#include "engine/board.h"

namespace nb {

// A set of cells as two words: cells 0..63 and 64..80.
struct CellBits {
  uint64_t w[2] = {0, 0};
  constexpr void Add(int cell) { w[cell >> 6] |= uint64_t{1} << (cell & 63); }
  constexpr void Flip(int cell) { w[cell >> 6] ^= uint64_t{1} << (cell & 63); }
  constexpr bool Test(int cell) const { return (w[cell >> 6] >> (cell & 63)) & 1; }
  constexpr CellBits& operator|=(const CellBits& o) {
    w[0] |= o.w[0];
    w[1] |= o.w[1];
    return *this;
  }
  constexpr CellBits operator&(const CellBits& o) const {
    CellBits r;
    r.w[0] = w[0] & o.w[0];
    r.w[1] = w[1] & o.w[1];
    return r;
  }
  // The lowest cell, or -1 for the empty set.
  int First() const {
    if (w[0]) return __builtin_ctzll(w[0]);
    return w[1] ? 64 + __builtin_ctzll(w[1]) : -1;
  }
  // Calls f(cell) in ascending cell order.
  template <typename F>
  void ForEach(F&& f) const {
    for (uint64_t x = w[0]; x; x &= x - 1) f(__builtin_ctzll(x));
    for (uint64_t x = w[1]; x; x &= x - 1) f(64 + __builtin_ctzll(x));
  }
};

constexpr CellBits kAllCells{{~uint64_t{0}, (uint64_t{1} << (kCellCount - 64)) - 1}};
constexpr uint32_t kAllUnits = (uint32_t{1} << kUnitCount) - 1;

// The 20 other cells of each cell's row, column and block.
struct PeerTable {
  CellBits of[kCellCount];
};

constexpr PeerTable MakePeers() {
  PeerTable t{};
  for (int i = 0; i < kCellCount; ++i)
    for (int j = 0; j < kCellCount; ++j)
      if (j != i && (RowOf(j) == RowOf(i) || ColOf(j) == ColOf(i) || BlockOf(j) == BlockOf(i)))
        t.of[i].Add(j);
  return t;
}
inline constexpr PeerTable kPeers = MakePeers();

// The cells of each unit, and the units of each cell as bits in unit order.
struct UnitCellsTable {
  CellBits of[kUnitCount];
  uint32_t unitsOf[kCellCount];
};

constexpr UnitCellsTable MakeUnitCells() {
  UnitCellsTable t{};
  for (int u = 0; u < kUnitCount; ++u)
    for (int p = 0; p < 9; ++p) {
      const int cell = kUnits.cell[u][p];
      t.of[u].Add(cell);
      t.unitsOf[cell] |= uint32_t{1} << u;
    }
  return t;
}
inline constexpr UnitCellsTable kUnitCells = MakeUnitCells();

}  // namespace nb
