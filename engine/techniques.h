// The four scoped techniques, one unit at a time. Each technique takes its tables at the start
// of a pass (Prepare) and then applies its rule to one unit (Unit, 0..26 in table order),
// writing every change through the run it is given: the main board's write path (ShownRun) or
// a silent run's (SilentRun). Both offer Cells, Stopped, PlaceDigit, RemoveCandidates,
// RemoveCandidate, UnitInfo and BeginCleanPass.
//
// Each keeps the tables of its pass in itself, on the caller's stack: a nested run started by
// a handler during the pass must not overwrite them.
#pragma once

#include <cstdint>

#include "engine/board.h"
#include "resources/text_ids.h"

namespace nb {

inline int LowDigit(uint16_t m) {
  return __builtin_ctz(m);
}
// The line n places on from line k inside its band or stack (n = 1, 2).
constexpr int OtherOf3(int k, int n) {
  return (k / 3) * 3 + (k + n) % 3;
}

// A digit held as a single digit in a unit is removed from the candidates of the unit's other
// cells.
struct AutoCleanTech {
  static constexpr TextId kText[3] = {TextId::CleanRow, TextId::CleanColumn, TextId::CleanBlock};
  TUnitInfo info;
  template <class Run>
  void Prepare(Run& run) {
    TUnitInfo scratch;
    info = run.UnitInfo(scratch);
    run.BeginCleanPass();
  }
  template <class Run>
  void Unit(Run& run, int u) {
    const UnitEntry entry = info[u];
    const auto& cells = run.Cells();
    for (int p = 0; p < 9; ++p) {
      if (entry.Positions & (1u << p)) continue;
      const int cell = kUnits.cell[u][p];
      if (!(cells[cell] & entry.Digits)) continue;  // nothing to remove
      if (run.Stopped()) return;
      run.RemoveCandidates(cell, entry.Digits);
    }
  }
};

// A digit that has only one possible cell in a unit is placed there.
struct SeekUniqueTech {
  static constexpr TextId kText[3] = {TextId::SingleIn9GroupOfRow, TextId::SingleIn9GroupOfColumn,
                                      TextId::SingleIn9GroupOfBlock};
  uint16_t flags[kUnitCount];
  template <class Run>
  void Prepare(Run& run) {
    const auto& cells = run.Cells();
    // Digits seen at least once and at least twice per unit, three cells at a time.
    unsigned once[kUnitCount] = {}, twice[kUnitCount] = {};
    for (int band = 0; band < 3; ++band) {
      unsigned bo[3] = {}, bt[3] = {};
      for (int r = 3 * band; r < 3 * band + 3; ++r) {
        const CellMask* row = &cells[r * 9];
        unsigned ro = 0, rt = 0;
        for (int j = 0; j < 3; ++j) {
          const unsigned a = row[3 * j], b = row[3 * j + 1], c = row[3 * j + 2];
          const unsigned so = a | b | c, st = (a & b) | (c & (a | b));
          rt |= (ro & so) | st;
          ro |= so;
          bt[j] |= (bo[j] & so) | st;
          bo[j] |= so;
          twice[3 * j] |= once[3 * j] & a;
          once[3 * j] |= a;
          twice[3 * j + 1] |= once[3 * j + 1] & b;
          once[3 * j + 1] |= b;
          twice[3 * j + 2] |= once[3 * j + 2] & c;
          once[3 * j + 2] |= c;
        }
        once[RowUnit(r)] = ro;
        twice[RowUnit(r)] = rt;
      }
      for (int j = 0; j < 3; ++j) {
        once[BlockUnit(3 * band + j)] = bo[j];
        twice[BlockUnit(3 * band + j)] = bt[j];
      }
    }
    TUnitInfo scratch;
    const TUnitInfo& info = run.UnitInfo(scratch);
    // Exactly one cell allows the digit and no cell holds it alone.
    for (int u = 0; u < kUnitCount; ++u)
      flags[u] = static_cast<uint16_t>(once[u] & ~twice[u] & ~info[u].Digits & kAllCandidates);
  }
  template <class Run>
  void Unit(Run& run, int u) {
    unsigned f = flags[u];
    const auto& cells = run.Cells();
    while (f) {
      const int d = LowDigit(static_cast<uint16_t>(f));
      f &= f - 1;
      for (int p = 0; p < 9; ++p) {
        const int cell = kUnits.cell[u][p];
        if (cells[cell] & (1u << d)) {
          if (run.Stopped()) return;
          run.PlaceDigit(cell, d);
          break;
        }
      }
    }
  }
};

// A digit confined to the part of a line inside one block is removed from the rest of the
// other unit.
struct SeekUnmistakableTech {
  static constexpr TextId kText[3] = {TextId::UniqueIn3x3GroupOfRow,
                                      TextId::UniqueIn3x3GroupOfColumn,
                                      TextId::UniqueIn3x3GroupOfBlock};
  // Digits confined to the part of a line inside one block, with at least two cells there:
  // row r within block stack k, column c within band k, and per block its columns and rows.
  uint16_t rowQ[9][3];
  uint16_t colQ[9][3];
  uint16_t blockColQ[9][3];
  uint16_t blockRowQ[9][3];

  template <class Run>
  void Prepare(Run& run) {
    const auto& cells = run.Cells();
    uint16_t rOnce[9][3], rTwice[9][3], cOnce[9][3], cTwice[9][3];
    for (int line = 0; line < 9; ++line) {
      for (int k = 0; k < 3; ++k) {
        const unsigned a = cells[line * 9 + 3 * k], b = cells[line * 9 + 3 * k + 1],
                       c = cells[line * 9 + 3 * k + 2];
        rOnce[line][k] = static_cast<uint16_t>((a | b | c) & kAllCandidates);
        rTwice[line][k] = static_cast<uint16_t>(((a & b) | (a & c) | (b & c)) & kAllCandidates);
        const unsigned x = cells[line + 27 * k], y = cells[line + 27 * k + 9],
                       z = cells[line + 27 * k + 18];
        cOnce[line][k] = static_cast<uint16_t>((x | y | z) & kAllCandidates);
        cTwice[line][k] = static_cast<uint16_t>(((x & y) | (x & z) | (y & z)) & kAllCandidates);
      }
    }
    for (int line = 0; line < 9; ++line) {
      for (int k = 0; k < 3; ++k) {
        const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        rowQ[line][k] =
            static_cast<uint16_t>(rTwice[line][k] & ~(rOnce[line][k1] | rOnce[line][k2]));
        colQ[line][k] =
            static_cast<uint16_t>(cTwice[line][k] & ~(cOnce[line][k1] | cOnce[line][k2]));
      }
    }
    for (int b = 0; b < 9; ++b) {
      const int band = b / 3, stack = b % 3;
      for (int k = 0; k < 3; ++k) {
        const int col = 3 * stack + k;
        blockColQ[b][k] = static_cast<uint16_t>(
            cTwice[col][band] & ~(cOnce[OtherOf3(col, 1)][band] | cOnce[OtherOf3(col, 2)][band]));
        const int row = 3 * band + k;
        blockRowQ[b][k] =
            static_cast<uint16_t>(rTwice[row][stack] & ~(rOnce[OtherOf3(row, 1)][stack] |
                                                         rOnce[OtherOf3(row, 2)][stack]));
      }
    }
  }

  template <class Run>
  void Unit(Run& run, int u) {
    if (u >= kFirstBlockUnit) {
      InBlock(run, u - kFirstBlockUnit);
    } else if (u >= kFirstRowUnit) {
      InRow(run, u - kFirstRowUnit);
    } else {
      InColumn(run, u);
    }
  }

  template <class Run>
  void InRow(Run& run, int r) {
    if (!(rowQ[r][0] | rowQ[r][1] | rowQ[r][2])) return;
    const auto& cells = run.Cells();
    for (int d = 1; d <= 9; ++d) {
      for (int k = 0; k < 3; ++k) {
        if (!(rowQ[r][k] & (1u << d))) continue;
        const int b = (r / 3) * 3 + k;
        for (int p = 0; p < 9; ++p) {
          const int cell = CellOfBlockPos(b, p);
          if (RowOf(cell) == r || !(cells[cell] & (1u << d))) continue;
          if (run.Stopped()) return;
          run.RemoveCandidate(cell, d);
        }
      }
    }
  }

  template <class Run>
  void InColumn(Run& run, int c) {
    if (!(colQ[c][0] | colQ[c][1] | colQ[c][2])) return;
    const auto& cells = run.Cells();
    for (int d = 1; d <= 9; ++d) {
      for (int k = 0; k < 3; ++k) {
        if (!(colQ[c][k] & (1u << d))) continue;
        const int b = c / 3 + 3 * k;
        for (int p = 0; p < 9; ++p) {
          const int cell = CellOfBlockPos(b, p);
          if (ColOf(cell) == c || !(cells[cell] & (1u << d))) continue;
          if (run.Stopped()) return;
          run.RemoveCandidate(cell, d);
        }
      }
    }
  }

  template <class Run>
  void InBlock(Run& run, int b) {
    if (!(blockColQ[b][0] | blockColQ[b][1] | blockColQ[b][2] | blockRowQ[b][0] | blockRowQ[b][1] |
          blockRowQ[b][2]))
      return;
    const auto& cells = run.Cells();
    const int r0 = (b / 3) * 3, c0 = (b % 3) * 3;
    for (int d = 1; d <= 9; ++d) {
      for (int k = 0; k < 3; ++k) {
        if (blockColQ[b][k] & (1u << d)) {
          const int col = c0 + k;
          for (int i = 0; i < 9; ++i) {
            if ((i >= r0 && i < r0 + 3) || !(cells[CellIndex(col, i)] & (1u << d))) continue;
            if (run.Stopped()) return;
            run.RemoveCandidate(CellIndex(col, i), d);
          }
        }
        if (blockRowQ[b][k] & (1u << d)) {
          const int row = r0 + k;
          for (int j = 0; j < 9; ++j) {
            if ((j >= c0 && j < c0 + 3) || !(cells[CellIndex(j, row)] & (1u << d))) continue;
            if (run.Stopped()) return;
            run.RemoveCandidate(CellIndex(j, row), d);
          }
        }
      }
    }
  }
};

// n cells of a unit with the same mask of n candidates: those candidates are removed from
// the unit's other cells.
struct SameNumSetTech {
  static constexpr TextId kText[3] = {TextId::SameDigitsInRow, TextId::SameDigitsInColumn,
                                      TextId::SameDigitsInBlock};
  template <class Run>
  void Prepare(Run&) {}
  template <class Run>
  void Unit(Run& run, int u) {
    const auto& cells = run.Cells();
    const uint8_t* unit = kUnits.cell[u];
    for (int i = 0; i < 9; ++i) {
      const CellMask m = cells[unit[i]];
      const int n = CountCandidates(m);
      if (n <= 1) continue;
      int same = 0;
      for (int j = 0; j < 9; ++j) same += cells[unit[j]] == m;
      if (same != n) continue;
      for (int j = 0; j < 9; ++j) {
        if (cells[unit[j]] == m || !(cells[unit[j]] & m)) continue;
        if (run.Stopped()) return;
        run.RemoveCandidates(unit[j], m);
      }
    }
  }
};

}  // namespace nb
