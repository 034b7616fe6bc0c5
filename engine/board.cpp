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
  // Row-major order; each cell that holds a single digit marks its column, row and block.
  for (int i = 0; i < kCellCount; ++i)
    if (IsSingleDigit(b.Cells[i])) AddToUnitInfo(info, i, b.Cells[i]);
}

bool IsSolved(const TBoardRecord& b) {
  TUnitInfo info;
  BuildUnitInfo(b, info);
  return info == FullUnitInfo;
}

}  // namespace nb
