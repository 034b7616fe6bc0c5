// Cell, row, column, block and unit arithmetic and the small board routines.
#pragma once

#include <array>
#include <cstdint>

#include "engine/types.h"

namespace nb {

constexpr int ColOf(int i) {
  return i % 9;
}
constexpr int RowOf(int i) {
  return i / 9;
}
constexpr int BlockOf(int i) {
  return (i / 27) * 3 + (i % 9) / 3;
}
constexpr int PosInBlock(int i) {
  return ((i / 9) % 3) * 3 + i % 3;
}
constexpr int CellIndex(int col, int row) {
  return col + row * 9;
}
constexpr int BlockOfColRow(int col, int row) {
  return (row / 3) * 3 + col / 3;
}
constexpr int PosOfColRow(int col, int row) {
  return (row % 3) * 3 + col % 3;
}
constexpr int BlockOfRowCol(int row, int col) {
  return BlockOfColRow(col, row);
}
constexpr int PosOfRowCol(int row, int col) {
  return PosOfColRow(col, row);
}
constexpr int CellOfBlockPos(int block, int pos) {
  return (block / 3) * 27 + (block % 3) * 3 + (pos / 3) * 9 + pos % 3;
}

// Stores New into Cell; True when the old value differed.
inline bool SwapCell(CellMask& cell, CellMask value) {
  bool changed = cell != value;
  cell = value;
  return changed;
}

namespace detail {
// Bit counts of 10-bit masks: a table is faster than a library popcount on baseline x86-64.
constexpr std::array<uint8_t, 1024> MakePopCount10() {
  std::array<uint8_t, 1024> t{};
  for (int m = 1; m < 1024; ++m) t[m] = static_cast<uint8_t>(t[m >> 1] + (m & 1));
  return t;
}
inline constexpr std::array<uint8_t, 1024> kPopCount10 = MakePopCount10();
}  // namespace detail

// Number of set bits among bits 1..9.
inline int CountCandidates(CellMask m) {
  return detail::kPopCount10[m & kAllCandidates];
}
inline int CountDigits(CellMask m) {
  return CountCandidates(m);
}

// d when the mask is exactly bit d (0..9), otherwise -1.
inline int DigitOfMask(CellMask m) {
  if (m == 0 || (m & (m - 1)) != 0 || m > 0x0200) return -1;
  return __builtin_ctz(m);
}
inline char DigitChar(CellMask m) {
  int d = DigitOfMask(m);
  return d >= 1 ? static_cast<char>('0' + d) : '0';
}
// Digit of the n-th set bit among 1..9 counted from digit 1 (n from 1); 0 when there is none.
int NthCandidate(CellMask m, int n);
void AddCandidateCounts(std::array<uint8_t, 9>& counts, CellMask m);
void ClearNonGiven(TBoardRecord& b);
void BuildUnitInfo(const TBoardRecord& b, TUnitInfo& info);
// True when every unit of B is full and holds each digit once.
bool IsSolved(const TBoardRecord& b);

}  // namespace nb
