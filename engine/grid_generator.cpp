#include "engine/grid_generator.h"

#include "engine/board.h"

namespace nb {
namespace {

constexpr uint32_t kGiveUpMs = 1000;
constexpr int kTriesPerCell = 8;
// Which of its units a try ignores, so that the digit it places displaces the one there.
constexpr uint32_t kRelaxBlock = 1;
constexpr uint32_t kRelaxColumn = 2;
constexpr uint32_t kRelaxRow = 4;
constexpr uint32_t kRelaxAny = kRelaxBlock | kRelaxColumn | kRelaxRow;

}  // namespace

bool GenerateSolutionGrid(TBoardRecord& board, GameState& state, RunControl& run) {
  EnginePlatform& platform = run.Platform();
  platform.Randomize();
  board = TBoardRecord{};
  TUnitInfo units{};
  auto& cells = board.Cells;
  // Empties the cell of UNIT that holds the single digit D, if there is one.
  auto displace = [&](int unit, int d) {
    const CellMask bit = static_cast<CellMask>(1u << d);
    if (!(units[unit].Digits & bit)) return;
    for (int p = 0; p < 9; ++p) {
      const int cell = kUnits.cell[unit][p];
      if (cells[cell] == bit) {
        cells[cell] = 0;
        RemoveFromUnitInfo(units, cell, bit);
        return;
      }
    }
  };

  run.StartTimeout(kGiveUpMs);
  const uint32_t start = platform.TickCount();
  bool complete = false;
  for (;;) {
    for (int i = 0; i < kCellCount; ++i) {
      if (cells[i]) continue;
      const CellPlace at = kUnits.place[i];
      for (int t = 0; t < kTriesPerCell; ++t) {
        const uint32_t relax = t == 0 ? 0 : platform.Random(kRelaxAny) + 1;
        uint16_t used = 0;
        if (!(relax & kRelaxBlock)) used |= units[BlockUnit(at.block)].Digits;
        if (!(relax & kRelaxColumn)) used |= units[ColUnit(at.col)].Digits;
        if (!(relax & kRelaxRow)) used |= units[RowUnit(at.row)].Digits;
        const uint16_t allowed = static_cast<uint16_t>(kAllCandidates & ~used);
        if (!allowed) continue;
        const int n = __builtin_popcount(allowed);
        const int d = NthCandidate(allowed, static_cast<int>(platform.Random(n)) + 1);
        if (relax & kRelaxBlock) displace(BlockUnit(at.block), d);
        if (relax & kRelaxColumn) displace(ColUnit(at.col), d);
        if (relax & kRelaxRow) displace(RowUnit(at.row), d);
        const CellMask bit = static_cast<CellMask>(1u << d);
        cells[i] = bit;
        AddToUnitInfo(units, i, bit);
        break;
      }
    }
    // No messages are dispatched here, so the time is read directly.
    if (state.TimedOut || platform.TickCount() - start >= kGiveUpMs) {
      state.TimedOut = true;
      break;
    }
    if (units == FullUnitInfo) {
      complete = true;
      break;
    }
  }
  run.StopTimeout();
  return complete;
}

}  // namespace nb
