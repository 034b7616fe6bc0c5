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

void BuildUnitInfo(const TBoardRecord& b, TUnitInfo& info) {
  info = TUnitInfo{};
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      int d = DigitOfMask(b.Cells[r * 9 + c]);
      if (d < 1) continue;
      uint16_t bit = static_cast<uint16_t>(1u << d);
      UnitEntry& col = info[c];
      UnitEntry& row = info[9 + r];
      UnitEntry& blk = info[18 + BlockOfColRow(c, r)];
      col.Digits |= bit;
      row.Digits |= bit;
      blk.Digits |= bit;
      col.Positions |= static_cast<uint16_t>(1u << r);
      row.Positions |= static_cast<uint16_t>(1u << c);
      blk.Positions |= static_cast<uint16_t>(1u << PosOfColRow(c, r));
    }
  }
}

}  // namespace nb
