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
  if (m == 0 || (m & (m - 1)) != 0 || m > kHighestDigit) return -1;
  return __builtin_ctz(m);
}
// The mask is exactly one digit 1..9: what the unit summary counts as placed.
constexpr bool IsSingleDigit(unsigned m) {
  return m >= 2 && m <= kHighestDigit && (m & (m - 1)) == 0;
}
inline char DigitChar(CellMask m) {
  int d = DigitOfMask(m);
  return d >= 1 ? static_cast<char>('0' + d) : '0';
}

// ---------------------------------------------------------------------------------------------
// Units in table order: columns 0..8, rows 9..17, blocks 18..26.

constexpr int kFirstRowUnit = 9;
constexpr int kFirstBlockUnit = 18;
constexpr int ColUnit(int col) {
  return col;
}
constexpr int RowUnit(int row) {
  return kFirstRowUnit + row;
}
constexpr int BlockUnit(int block) {
  return kFirstBlockUnit + block;
}

// The cell at position p of unit u, and the column, row, block and position in its block of
// each cell: the tables every unit walk reads.
struct CellPlace {
  uint8_t col, row, block, pos;
};
struct UnitTables {
  uint8_t cell[kUnitCount][9];
  CellPlace place[kCellCount];
};

constexpr UnitTables MakeUnitTables() {
  UnitTables t{};
  for (int p = 0; p < 9; ++p) {
    for (int k = 0; k < 9; ++k) {
      t.cell[ColUnit(k)][p] = static_cast<uint8_t>(CellIndex(k, p));
      t.cell[RowUnit(k)][p] = static_cast<uint8_t>(CellIndex(p, k));
      t.cell[BlockUnit(k)][p] = static_cast<uint8_t>(CellOfBlockPos(k, p));
    }
  }
  for (int i = 0; i < kCellCount; ++i)
    t.place[i] = CellPlace{static_cast<uint8_t>(ColOf(i)), static_cast<uint8_t>(RowOf(i)),
                           static_cast<uint8_t>(BlockOf(i)), static_cast<uint8_t>(PosInBlock(i))};
  return t;
}
inline constexpr UnitTables kUnits = MakeUnitTables();

// Enters the single digit D of CELL into the unit summary.
inline void AddToUnitInfo(TUnitInfo& info, int cell, CellMask d) {
  const CellPlace at = kUnits.place[cell];
  UnitEntry& col = info[ColUnit(at.col)];
  UnitEntry& row = info[RowUnit(at.row)];
  UnitEntry& blk = info[BlockUnit(at.block)];
  col.Digits = static_cast<uint16_t>(col.Digits | d);
  col.Positions = static_cast<uint16_t>(col.Positions | (1u << at.row));
  row.Digits = static_cast<uint16_t>(row.Digits | d);
  row.Positions = static_cast<uint16_t>(row.Positions | (1u << at.col));
  blk.Digits = static_cast<uint16_t>(blk.Digits | d);
  blk.Positions = static_cast<uint16_t>(blk.Positions | (1u << at.pos));
}

// Takes the single digit D of CELL out of the unit summary again.
inline void RemoveFromUnitInfo(TUnitInfo& info, int cell, CellMask d) {
  const CellPlace at = kUnits.place[cell];
  UnitEntry& col = info[ColUnit(at.col)];
  UnitEntry& row = info[RowUnit(at.row)];
  UnitEntry& blk = info[BlockUnit(at.block)];
  col.Digits = static_cast<uint16_t>(col.Digits & ~d);
  col.Positions = static_cast<uint16_t>(col.Positions & ~(1u << at.row));
  row.Digits = static_cast<uint16_t>(row.Digits & ~d);
  row.Positions = static_cast<uint16_t>(row.Positions & ~(1u << at.col));
  blk.Digits = static_cast<uint16_t>(blk.Digits & ~d);
  blk.Positions = static_cast<uint16_t>(blk.Positions & ~(1u << at.pos));
}

// ---------------------------------------------------------------------------------------------

// Digit of the n-th set bit among 1..9 counted from digit 1 (n from 1); 0 when there is none.
int NthCandidate(CellMask m, int n);
void AddCandidateCounts(std::array<uint8_t, 9>& counts, CellMask m);
void ClearNonGiven(TBoardRecord& b);
void BuildUnitInfo(const TBoardRecord& b, TUnitInfo& info);
// True when every unit of B is full and holds each digit once.
bool IsSolved(const TBoardRecord& b);

}  // namespace nb
