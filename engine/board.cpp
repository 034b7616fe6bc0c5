#include "engine/board.h"

namespace nb {

int NthCandidate(CellMask m, int n) {
  if (n <= 0) return 0;
  for (int d = 1; d <= 9; ++d) {
    if (m & (1u << d)) {
      if (--n == 0) return d;
    }
  }
  return 0;
}

void AddCandidateCounts(std::array<uint8_t, 9>& counts, CellMask m) {
  for (int d = 1; d <= 9; ++d)
    if (m & (1u << d)) ++counts[d - 1];
}

void ClearNonGiven(TBoardRecord& b) {
  for (int i = 0; i < kCellCount; ++i)
    if (!b.Given.Test(i)) b.Cells[i] = 0;
}

namespace {

struct CellUnits {
  uint8_t col, row, block, pos;
};

constexpr std::array<CellUnits, kCellCount> MakeCellUnits() {
  std::array<CellUnits, kCellCount> t{};
  for (int i = 0; i < kCellCount; ++i)
    t[i] = CellUnits{static_cast<uint8_t>(ColOf(i)), static_cast<uint8_t>(RowOf(i)),
                     static_cast<uint8_t>(BlockOf(i)), static_cast<uint8_t>(PosInBlock(i))};
  return t;
}
constexpr std::array<CellUnits, kCellCount> kCellUnits = MakeCellUnits();

}  // namespace

void BuildUnitInfo(const TBoardRecord& b, TUnitInfo& info) {
  info = TUnitInfo{};
  // Row-major order; each cell that holds a single digit marks its column, row and block.
  for (int i = 0; i < kCellCount; ++i) {
    const unsigned m = b.Cells[i];
    if (m < 2 || m > 0x0200 || (m & (m - 1)) != 0) continue;
    const CellUnits u = kCellUnits[i];
    UnitEntry& col = info[u.col];
    UnitEntry& row = info[9 + u.row];
    UnitEntry& blk = info[18 + u.block];
    col.Digits = static_cast<uint16_t>(col.Digits | m);
    row.Digits = static_cast<uint16_t>(row.Digits | m);
    blk.Digits = static_cast<uint16_t>(blk.Digits | m);
    col.Positions = static_cast<uint16_t>(col.Positions | (1u << u.row));
    row.Positions = static_cast<uint16_t>(row.Positions | (1u << u.col));
    blk.Positions = static_cast<uint16_t>(blk.Positions | (1u << u.pos));
  }
}

bool IsSolved(const TBoardRecord& b) {
  TUnitInfo info;
  BuildUnitInfo(b, info);
  return info == FullUnitInfo;
}

}  // namespace nb
