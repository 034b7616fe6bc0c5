// The five techniques written out plainly from their rules, with count tables, for comparison
// with the engine's bit-parallel forms. Works on a bare board without a window.
#pragma once

#include <array>
#include <climits>
#include <cstdlib>

#include "engine/board.h"
#include "engine/types.h"

namespace nb::test {

// Replays one technique pass, or a whole solve, on its own copy of a board; every change goes
// through Set, which keeps the step count that the engine's results are compared against.
struct ReferenceSolver {
  TBoardRecord b;
  // Counted by Set; Solve resets it to zero before its filling.
  int32_t steps = 0;
  // A run whose steps pass the limit stops: every later change is refused, and a pass that
  // meets the stop before a unit ends there (cut) and ends its technique.
  int32_t limit = INT32_MAX;
  // Set by Set once steps passes limit; nothing here clears it again.
  bool stopped = false;
  // Set by ForUnits when it meets the stop; Repeat clears it before each pass.
  bool cut = false;
  int changedPasses = 0;  // completed passes that changed the board

  // Given cells and unchanged values are skipped and cost no step.
  void Set(int cell, CellMask v) {
    if (stopped || b.Given.Test(cell)) return;
    const CellMask old = b.Cells[cell];
    if (old == v) return;
    b.Cells[cell] = v;
    const int a = CountDigits(v);
    // A cell left with exactly one candidate costs 1 step, any other change the difference in
    // counts: 9 candidates down to 7 costs 2, 3 down to 1 costs 1, 2 down to 0 costs 2.
    steps += a == 1 ? 1 : std::abs(CountDigits(old) - a);
    // The change that crosses the limit is still written and counted, so steps can end above
    // limit.
    if (steps > limit) stopped = true;
  }
  // Removing a digit the cell lacks leaves the value equal, so Set does nothing and counts
  // nothing.
  void Remove(int cell, int d) { Set(cell, static_cast<CellMask>(b.Cells[cell] & ~(1u << d))); }

  // Units 0 to 8 are columns (u the column, p the row), 9 to 17 rows, 18 to 26 blocks with p the
  // position in the block.
  static int UnitCell(int u, int p) {
    if (u < 9) return CellIndex(u, p);
    if (u < 18) return CellIndex(p, u - 9);
    return CellOfBlockPos(u - 18, p);
  }
  // Visits units rows first, then columns, then blocks, as the drivers do.
  template <typename F>
  void ForUnits(F f) {
    for (int n = 0; n < 27; ++n) {
      if (stopped) {
        cut = true;
        return;
      }
      // Turns the visit order 0..26 into unit numbers 9..17, then 0..8, then 18..26.
      f(n < 9 ? 9 + n : n < 18 ? n - 9 : n);
    }
  }

  // Index 0 of each digit row stays zero; digits use 1 to 9 as their bit numbers.
  void UnitCounts(std::array<std::array<int, 10>, 27>& uc) const {
    uc = {};
    for (int i = 0; i < 81; ++i)
      for (int d = 1; d <= 9; ++d)
        if (b.Cells[i] & (1u << d)) {
          ++uc[ColOf(i)][d];
          ++uc[9 + RowOf(i)][d];
          ++uc[18 + BlockOf(i)][d];
        }
  }

  // Runs the pass until a pass changes nothing or is cut; a cut pass keeps its changes on the
  // board but neither counts in changedPasses nor makes the result true.
  bool Repeat(bool (ReferenceSolver::*pass)()) {
    bool changed = false;
    for (;;) {
      cut = false;
      if (!(this->*pass)() || cut) return changed;
      changed = true;
      ++changedPasses;
    }
  }

  bool AutoCleanPass() {
    const auto snap = b.Cells;
    TUnitInfo info;
    // info is built once, so a digit placed during this pass cleans its other units only in the
    // next pass.
    BuildUnitInfo(b, info);
    ForUnits([&](int u) {
      for (int p = 0; p < 9; ++p)
        if (!(info[u].Positions & (1u << p)))
          Set(UnitCell(u, p), static_cast<CellMask>(b.Cells[UnitCell(u, p)] & ~info[u].Digits));
    });
    return snap != b.Cells;
  }

  bool SeekUniquePass() {
    const auto snap = b.Cells;
    std::array<std::array<int, 10>, 27> uc;
    UnitCounts(uc);
    TUnitInfo info;
    BuildUnitInfo(b, info);
    ForUnits([&](int u) {
      for (int d = 1; d <= 9; ++d) {
        // A digit already placed in the unit is skipped even when it occurs in one cell only.
        if (uc[u][d] != 1 || (info[u].Digits & (1u << d))) continue;
        // Counts date from the start of the pass, cells are read live: if that cell was set to
        // another digit earlier in the pass, no cell holds d any more and nothing is placed.
        for (int p = 0; p < 9; ++p)
          if (b.Cells[UnitCell(u, p)] & (1u << d)) {
            Set(UnitCell(u, p), static_cast<CellMask>(1u << d));
            break;
          }
      }
    });
    return snap != b.Cells;
  }

  bool SeekUnmistakablePass() {
    const auto snap = b.Cells;
    std::array<std::array<int, 10>, 27> uc;
    UnitCounts(uc);
    // bl[block][0..2][d] counts candidate d in the block's columns, bl[block][3..5][d] in its
    // rows, by offset within the block.
    int bl[9][6][10] = {};
    for (int i = 0; i < 81; ++i)
      for (int d = 1; d <= 9; ++d)
        if (b.Cells[i] & (1u << d)) {
          ++bl[BlockOf(i)][ColOf(i) % 3][d];
          ++bl[BlockOf(i)][3 + RowOf(i) % 3][d];
        }
    ForUnits([&](int u) {
      for (int d = 1; d <= 9; ++d)
        for (int k = 0; k < 3; ++k) {
          // Row r: when all of the row's d lie in block blk, d leaves the block's cells outside
          // row r. Example: 4 only in columns 0 and 1 of row 0 gives uc 2 and bl[0][3][4] 2, so 4
          // leaves rows 1 and 2 of block 0. A digit in a single cell is never acted on.
          if (u >= 9 && u < 18) {
            const int r = u - 9, blk = (r / 3) * 3 + k;
            if (bl[blk][3 + r % 3][d] > 1 && bl[blk][3 + r % 3][d] == uc[u][d])
              for (int p = 0; p < 9; ++p)
                if (RowOf(CellOfBlockPos(blk, p)) != r) Remove(CellOfBlockPos(blk, p), d);
          } else if (u < 9) {
            const int c = u, blk = c / 3 + 3 * k;
            if (bl[blk][c % 3][d] > 1 && bl[blk][c % 3][d] == uc[u][d])
              for (int p = 0; p < 9; ++p)
                if (ColOf(CellOfBlockPos(blk, p)) != c) Remove(CellOfBlockPos(blk, p), d);
          } else {
            const int blk = u - 18;
            // Block: when all of its d lie in one column, d leaves that column outside the block's
            // three rows; position k supplies the column and the block's top row, position 3*k
            // below the row and its left column.
            if (bl[blk][k][d] > 1 && bl[blk][k][d] == uc[u][d]) {
              const int c = ColOf(CellOfBlockPos(blk, k)), r0 = RowOf(CellOfBlockPos(blk, k));
              for (int i = 0; i < 9; ++i)
                if (i < r0 || i > r0 + 2) Remove(CellIndex(c, i), d);
            }
            if (bl[blk][3 + k][d] > 1 && bl[blk][3 + k][d] == uc[u][d]) {
              const int r = RowOf(CellOfBlockPos(blk, 3 * k)),
                        c0 = ColOf(CellOfBlockPos(blk, 3 * k));
              for (int j = 0; j < 9; ++j)
                if (j < c0 || j > c0 + 2) Remove(CellIndex(j, r), d);
            }
          }
        }
    });
    return snap != b.Cells;
  }

  bool SameNumSetPass() {
    const auto snap = b.Cells;
    ForUnits([&](int u) {
      for (int i = 0; i < 9; ++i) {
        const CellMask m = b.Cells[UnitCell(u, i)];
        // Cells with one candidate or none never start a set.
        const int n = CountCandidates(m);
        if (n <= 1) continue;
        int same = 0;
        for (int j = 0; j < 9; ++j) same += b.Cells[UnitCell(u, j)] == m;
        // n cells with this same n-candidate mask, the cell itself included, hold those digits, so
        // every other cell of the unit loses them; a cell holding only a subset, such as {4}
        // beside three {1,4,6}, ends empty. Cells are read live, so earlier removals in the unit
        // affect later cells.
        if (same != n) continue;
        for (int j = 0; j < 9; ++j)
          if (b.Cells[UnitCell(u, j)] != m)
            Set(UnitCell(u, j), static_cast<CellMask>(b.Cells[UnitCell(u, j)] & ~m));
      }
    });
    return snap != b.Cells;
  }

  // The other members of k's group of three: k 4 gives 5 for n 1 and 3 for n 2.
  static int Other(int k, int n) { return (k / 3) * 3 + (k + n) % 3; }

  bool BenachbartePass() {
    const auto snap = b.Cells;
    TUnitInfo info;
    BuildUnitInfo(b, info);
    uint16_t rowBand[9], colBand[9];
    for (int k = 0; k < 9; ++k) {
      // Digits placed in both other rows of row k's band, and in both other columns of column k's
      // band.
      rowBand[k] = info[9 + Other(k, 1)].Digits & info[9 + Other(k, 2)].Digits;
      colBand[k] = info[Other(k, 1)].Digits & info[Other(k, 2)].Digits;
    }
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        const int cell = CellIndex(c, r);
        // Cells for which DigitOfMask gives a digit are skipped; any other cell, empty or with
        // candidates, may be overwritten.
        if (DigitOfMask(b.Cells[cell]) >= 1) continue;
        const uint16_t bd = info[18 + BlockOfColRow(c, r)].Digits;
        // Row test: a band digit absent from the cell's block goes here when both other columns of
        // the band are ruled out, by holding one of these digits or by a placed cell in row r.
        uint16_t m = rowBand[r] & ~bd;
        int d = DigitOfMask(m);
        if (d >= 1) {
          auto ex = [&](int col) {
            return (info[col].Digits & m) || (info[col].Positions & (1u << r));
          };
          if (ex(Other(c, 1)) && ex(Other(c, 2))) {
            Set(cell, m);
            // After a row placement the column test for this cell is skipped.
            continue;
          }
        }
        // Column test, the same with rows and columns swapped; info dates from the start of the
        // pass, so a placement made here helps other tests only in the next pass.
        m = colBand[c] & ~bd;
        d = DigitOfMask(m);
        if (d >= 1) {
          auto ex = [&](int row) {
            return (info[9 + row].Digits & m) || (info[9 + row].Positions & (1u << c));
          };
          if (ex(Other(r, 1)) && ex(Other(r, 2))) Set(cell, m);
        }
      }
    return snap != b.Cells;
  }

  // The solver loop, with a bound on passes so that a cycling board cannot hang a test.
  bool Solve(int maxSequences = 20000) {
    steps = 0;
    bool filled = false;
    // Every non-given cell not already holding all candidates is reset; the whole filling costs
    // one step however many cells change, and it ignores stopped.
    for (int i = 0; i < 81; ++i)
      if (!b.Given.Test(i) && b.Cells[i] != kAllCandidates) {
        b.Cells[i] = kAllCandidates;
        filled = true;
      }
    if (filled) steps = 1;
    // Any technique that changes the board restarts the order at BenachbartePass; a round in which
    // none changes ends the run.
    for (int n = 0; n < maxSequences; ++n) {
      if (Repeat(&ReferenceSolver::BenachbartePass)) continue;
      if (Repeat(&ReferenceSolver::AutoCleanPass)) continue;
      if (Repeat(&ReferenceSolver::SeekUniquePass)) continue;
      if (Repeat(&ReferenceSolver::SeekUnmistakablePass)) continue;
      if (Repeat(&ReferenceSolver::SameNumSetPass)) continue;
      // A run stopped by the limit counts as failed even when the board came out solved.
      return !stopped && IsSolved(b);
    }
    return false;
  }
};

}  // namespace nb::test
