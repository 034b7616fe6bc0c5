// The passes of a silent run that differ from the unit-by-unit forms: each finds the same
// changes as a pass over the units would, in the same order where order matters, from what the
// run keeps up to date about its record.
#include "engine/silent_passes.h"

namespace nb {

// The other two lines of a line's band or stack.
constexpr uint8_t kOther1[9] = {1, 2, 0, 4, 5, 3, 7, 8, 6};
constexpr uint8_t kOther2[9] = {2, 0, 1, 5, 3, 4, 8, 6, 7};

// Each cell's changes depend only on the snapshot and on the cell itself, so the pass can go
// cell by cell: for each, its row, then its column, then its block, as the units would.
void FastPass(SilentRun& run, AutoCleanTech&) {
  SummaryCache& sc = run.Summary();
  auto& cells = run.Cells();
  const TUnitInfo& now = sc.Info(run.Board());
  const CellBits fresh = sc.allFresh ? sc.singleCells : sc.fresh;
  sc.fresh = CellBits{};
  sc.allFresh = false;
  // Only a cell that is open (no single digit, no clue) and lists the digit of a fresh peer
  // can change, and it loses just the digits of its fresh peers: the others it lacks
  // already. So the candidate sets can be brought up to date here, digit by digit.
  CellBits open = sc.singleCells;
  open |= sc.givenCells;
  open.w[0] = ~open.w[0];
  open.w[1] = ~open.w[1];
  CellBits visit;
  fresh.ForEach([&](int y) {
    const CellMask d = cells[y];
    if (!IsSingleDigit(d)) return;
    CellBits& cand = sc.cand[__builtin_ctz(d)];
    const CellBits lose = kPeers.of[y] & cand & open;
    visit |= lose;
    cand.w[0] &= ~lose.w[0];
    cand.w[1] &= ~lose.w[1];
  });
  // Each visited cell changes. Its three removals make one change with the step units of
  // all three; none unmakes a single digit, so the bookkeeping needs no branches. The unit
  // summary takes the new single digits after the loop: the pass reads it as it began.
  int32_t steps = 0;
  uint32_t writes = 0, singles = 0;
  visit.ForEach([&](int i) {
    const CellMask m = cells[i];
    const CellPlace at = kUnits.place[i];
    const CellMask v1 = static_cast<CellMask>(m & ~now[RowUnit(at.row)].Digits);
    const CellMask v2 = static_cast<CellMask>(v1 & ~now[at.col].Digits);
    const CellMask v3 = static_cast<CellMask>(v2 & ~now[BlockUnit(at.block)].Digits);
    cells[i] = v3;
    steps += RemovalDelta(m, v1) + RemovalDelta(v1, v2) + RemovalDelta(v2, v3);
    ++writes;
    const unsigned single = IsSingleDigit(v3);
    singles += single;
    const uint64_t bit = uint64_t{single} << (i & 63);
    sc.fresh.w[i >> 6] |= bit;
    sc.singleCells.w[i >> 6] |= bit;
    sc.dirtyUnits |= kUnitCells.unitsOf[i];
  });
  sc.fresh.ForEach([&](int i) { AddToUnitInfo(sc.info, i, cells[i]); });
  run.CountWrites(writes, singles, steps);
}

// The same pass with the flags kept from the last fast pass: only the units changed since
// are counted again. The first cell of a unit that still lists a flagged digit is the first
// of the unit in that digit's candidate set, since positions run in cell order in every unit.
void FastPass(SilentRun& run, SeekUniqueTech&) {
  SummaryCache& sc = run.Summary();
  const auto& cells = run.Cells();
  const TUnitInfo& info = sc.Info(run.Board());
  for (uint32_t x = sc.dirtyUnits; x; x &= x - 1) {
    const int u = __builtin_ctz(x);
    const uint8_t* unit = kUnits.cell[u];
    unsigned once = 0, twice = 0;
    for (int p = 0; p < 9; ++p) {
      const unsigned m = cells[unit[p]];
      twice |= once & m;
      once |= m;
    }
    sc.unique[u] = static_cast<uint16_t>(once & ~twice & ~info[u].Digits & kAllCandidates);
  }
  sc.dirtyUnits = 0;
  auto unit = [&](int u) {
    for (unsigned f = sc.unique[u]; f; f &= f - 1) {
      const int d = __builtin_ctz(f);
      const int cell = (sc.cand[d] & kUnitCells.of[u]).First();
      if (cell >= 0) run.SetCell(cell, static_cast<CellMask>(1u << d));
    }
  };
  for (int r = 0; r < 9; ++r) unit(RowUnit(r));
  for (int c = 0; c < 9; ++c) unit(c);
  for (int b = 0; b < 9; ++b) unit(BlockUnit(b));
}

// Every change removes one candidate that is there, which counts one step unit; removals
// commute, so each cell takes all of its removals at once.
void FastPass(SilentRun& run, SeekUnmistakableTech& tech) {
  tech.Prepare(run);
  unsigned any = 0;
  for (int i = 0; i < 9; ++i)
    for (int k = 0; k < 3; ++k)
      any |= tech.rowQ[i][k] | tech.colQ[i][k] | tech.blockColQ[i][k] | tech.blockRowQ[i][k];
  if (!any) return;
  uint16_t remove[kCellCount] = {};
  for (int line = 0; line < 9; ++line) {
    for (int k = 0; k < 3; ++k) {
      if (const uint16_t q = tech.rowQ[line][k]) {
        const int b = (line / 3) * 3 + k;
        for (int p = 0; p < 9; ++p) {
          const int cell = CellOfBlockPos(b, p);
          if (RowOf(cell) != line) remove[cell] |= q;
        }
      }
      if (const uint16_t q = tech.colQ[line][k]) {
        const int b = line / 3 + 3 * k;
        for (int p = 0; p < 9; ++p) {
          const int cell = CellOfBlockPos(b, p);
          if (ColOf(cell) != line) remove[cell] |= q;
        }
      }
    }
  }
  for (int b = 0; b < 9; ++b) {
    const int r0 = (b / 3) * 3, c0 = (b % 3) * 3;
    for (int k = 0; k < 3; ++k) {
      if (const uint16_t q = tech.blockColQ[b][k])
        for (int i = 0; i < 9; ++i)
          if (i < r0 || i >= r0 + 3) remove[CellIndex(c0 + k, i)] |= q;
      if (const uint16_t q = tech.blockRowQ[b][k])
        for (int j = 0; j < 9; ++j)
          if (j < c0 || j >= c0 + 3) remove[CellIndex(j, r0 + k)] |= q;
    }
  }
  const TBoardRecord& board = run.Board();
  for (int i = 0; i < kCellCount; ++i) {
    const CellMask m = board.Cells[i];
    const unsigned gone = m & remove[i];
    if (!gone || board.Given.Test(i)) continue;
    run.Commit(i, m, static_cast<CellMask>(m & ~gone),
               CountCandidates(static_cast<CellMask>(gone)));
  }
}

// Reads and writes live cells only, so it keeps its order; the run cannot stop on the way.
void FastPass(SilentRun& run, SameNumSetTech& tech) {
  for (int r = 0; r < 9; ++r) tech.Unit(run, RowUnit(r));
  for (int c = 0; c < 9; ++c) tech.Unit(run, c);
  for (int b = 0; b < 9; ++b) tech.Unit(run, BlockUnit(b));
}

namespace {

// Three 16-bit lanes of a word, each a mask of digits 1..9: bit 15 of lane j is set when lane j
// holds exactly one digit. Lanes cannot carry into each other: no lane exceeds 0x03FE.
inline uint64_t SingleDigitLanes(uint64_t x) {
  constexpr uint64_t kOne = 0x0000000100010001, kHigh = kOne << 15, kLow = kHigh - kOne;
  const uint64_t nonZero = (x + kLow) & kHigh;
  const uint64_t rest = ((x | kHigh) - kOne) & x;  // each lane without its lowest digit
  return nonZero & ~((rest + kLow) & kHigh);
}
inline uint32_t LaneBits(uint64_t lanes) {
  return static_cast<uint32_t>(((lanes >> 15) & 1) | ((lanes >> 30) & 2) | ((lanes >> 45) & 4));
}
inline uint64_t Lanes(uint16_t a, uint16_t b, uint16_t c) {
  return a | (uint64_t{b} << 16) | (uint64_t{c} << 32);
}
// Of three cells of a line segment, those whose two partners are both excluded.
constexpr uint8_t kBothPartners[8] = {0, 0, 0, 4, 0, 2, 1, 7};
constexpr uint8_t kDiv3[27] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4,
                               4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8};

}  // namespace

// Each cell's placement depends only on the pass's unit summary, so the pass first finds all
// of them and then writes them in row-major order, as the scan does.
bool SilentCrossHatching(SilentRun& run) {
  bool changed = false;
  while (!run.Stopped()) {
    const uint32_t writesBefore = run.Writes();
    const TUnitInfo& info = run.Summary().Info(run.Board());
    auto digits = [&](int u) { return info[u].Digits; };
    auto positions = [&](int u) { return info[u].Positions; };
    uint16_t rowBand[9], colBand[9];
    for (int k = 0; k < 9; ++k) {
      rowBand[k] = digits(RowUnit(kOther1[k])) & digits(RowUnit(kOther2[k]));
      colBand[k] = digits(kOther1[k]) & digits(kOther2[k]);
    }
    // The line segments inside one block for which the band leaves exactly one digit: bit
    // 3 * line + j for the block in stack j (rows) or band j (columns).
    constexpr uint64_t kBroadcast = 0x0000000100010001;
    uint32_t rowSegs = 0, colSegs = 0;
    for (int k = 0; k < 3; ++k) {
      const uint64_t bandBlocks = ~Lanes(digits(BlockUnit(3 * k)), digits(BlockUnit(1 + 3 * k)),
                                         digits(BlockUnit(2 + 3 * k)));
      const uint64_t stackBlocks =
          ~Lanes(digits(BlockUnit(k)), digits(BlockUnit(3 + k)), digits(BlockUnit(6 + k)));
      for (int t = 3 * k; t < 3 * k + 3; ++t) {
        rowSegs |= LaneBits(SingleDigitLanes(rowBand[t] * kBroadcast & bandBlocks)) << (3 * t);
        colSegs |= LaneBits(SingleDigitLanes(colBand[t] * kBroadcast & stackBlocks)) << (3 * t);
      }
    }
    if (!(rowSegs | colSegs)) return changed;
    CellBits rowHit, hit;
    uint8_t digit[kCellCount];
    // Row tests: a partner column is excluded by the digit or by a single digit in this row.
    for (uint32_t x = rowSegs; x; x &= x - 1) {
      const int bit = __builtin_ctz(x), r = kDiv3[bit], j = bit - 3 * r, c0 = 3 * j;
      const uint16_t m = rowBand[r] & ~digits(BlockUnit((r / 3) * 3 + j));
      unsigned excluded = 0;
      for (int t = 0; t < 3; ++t)
        excluded |=
            static_cast<unsigned>(((digits(c0 + t) & m) != 0) | ((positions(c0 + t) >> r) & 1))
            << t;
      const unsigned open = ~(positions(RowUnit(r)) >> c0) & 7;
      for (unsigned y = kBothPartners[excluded] & open; y; y &= y - 1) {
        const int cell = CellIndex(c0 + __builtin_ctz(y), r);
        rowHit.Add(cell);
        digit[cell] = static_cast<uint8_t>(LowDigit(m));
      }
    }
    hit = rowHit;
    // Column tests, for the cells the row test did not take.
    for (uint32_t x = colSegs; x; x &= x - 1) {
      const int bit = __builtin_ctz(x), c = kDiv3[bit], j = bit - 3 * c, r0 = 3 * j;
      const uint16_t m = colBand[c] & ~digits(BlockUnit(j * 3 + c / 3));
      unsigned excluded = 0, taken = 0;
      for (int t = 0; t < 3; ++t) {
        excluded |= static_cast<unsigned>(((digits(RowUnit(r0 + t)) & m) != 0) |
                                          ((positions(RowUnit(r0 + t)) >> c) & 1))
                    << t;
        taken |= static_cast<unsigned>(rowHit.Test(CellIndex(c, r0 + t))) << t;
      }
      const unsigned open = ~(positions(c) >> r0) & ~taken & 7;
      for (unsigned y = kBothPartners[excluded] & open; y; y &= y - 1) {
        const int cell = CellIndex(c, r0 + __builtin_ctz(y));
        hit.Add(cell);
        digit[cell] = static_cast<uint8_t>(LowDigit(m));
      }
    }
    hit.ForEach([&](int cell) { run.SetCell(cell, static_cast<CellMask>(1u << digit[cell])); });
    if (run.Writes() == writesBefore) return changed;
    run.Run().ProcessMessageOrSleep(0);
    changed = true;
  }
  return changed;
}

}  // namespace nb
