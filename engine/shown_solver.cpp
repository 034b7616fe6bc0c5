// The techniques on the main board: the scope drivers, cross-hatching in block bands, the
// candidate filling and the logic solver's shown run.
#include "engine/shown_solver.h"

#include <type_traits>

#include "base/scoped_value.h"
#include "engine/cell_bits.h"
#include "engine/solver_order.h"
#include "engine/techniques.h"

namespace nb {
namespace {

constexpr TextId kStatusFill[3] = {TextId::FillEmptyFields, TextId::FillPossibleFields,
                                   TextId::FillSelectedField};  // by FillMode

// Runs one technique over the scope's units: all rows, columns and blocks, or only those of the
// selected cell. Passes repeat only when the scope holds every bit of kScopeEveryUnitOnce and asks
// for repeats. A pass counts as a change when the cell masks differ from its snapshot. The result
// is true once any pass has changed them, even when a stop cuts a later pass short.
template <typename Tech>
bool Drive(ShownRun& run, TechniqueScope scope) {
  RunControl::MainBoardScope busy(run.Run());
  if ((scope & kScopeEveryUnitOnce) != kScopeEveryUnitOnce)
    scope = static_cast<TechniqueScope>(scope & ~kScopeRepeat);
  GameState& g = run.State();
  bool changed = false;
  Tech tech;
  for (;;) {
    if (run.Stopped()) return changed;
    // The masks are compared, not the writes counted: handlers run meanwhile.
    const std::array<CellMask, kCellCount> snapshot = run.Cells();
    tech.Prepare(run);
    if (scope & kScopeAllUnits) {
      for (int r = 0; r < 9; ++r) {
        if (run.Stopped()) return changed;
        if (scope & kScopeRows) {
          run.ShowText(Tech::kText[0]);
          tech.Unit(run, RowUnit(r));
        }
      }
      for (int c = 0; c < 9; ++c) {
        if (run.Stopped()) return changed;
        if (scope & kScopeColumns) {
          run.ShowText(Tech::kText[1]);
          // Column units are numbered 0..8 themselves, so the column index is passed unchanged.
          tech.Unit(run, c);
        }
      }
      for (int b = 0; b < 9; ++b) {
        if (run.Stopped()) return changed;
        if (scope & kScopeBlocks) {
          run.ShowText(Tech::kText[2]);
          tech.Unit(run, BlockUnit(b));
        }
      }
    } else if (g.SelIndex >= 0 && g.SelIndex < kCellCount) {
      // Each procedure reads the selection as it starts: a shown change moves it.
      auto selected = [&g] { return g.SelIndex >= 0 && g.SelIndex < kCellCount; };
      if (run.Stopped()) return changed;
      if ((scope & kScopeRows) && selected()) {
        run.ShowText(Tech::kText[0]);
        tech.Unit(run, RowUnit(RowOf(g.SelIndex)));
      }
      if (run.Stopped()) return changed;
      if ((scope & kScopeColumns) && selected()) {
        run.ShowText(Tech::kText[1]);
        tech.Unit(run, ColOf(g.SelIndex));
      }
      if (run.Stopped()) return changed;
      if ((scope & kScopeBlocks) && selected()) {
        run.ShowText(Tech::kText[2]);
        tech.Unit(run, BlockUnit(BlockOf(g.SelIndex)));
      }
    }
    if (run.Cells() == snapshot) return changed;
    // Between passes, at most one waiting message is dispatched, without sleeping.
    run.Run().ProcessMessageOrSleep(0);
    changed = true;
    if (!(scope & kScopeRepeat)) return changed;
  }
}

}  // namespace

bool AutoClean(ShownRun& run, TechniqueScope scope) {
  return Drive<AutoCleanTech>(run, scope);
}
bool SeekUniqueValues(ShownRun& run, TechniqueScope scope) {
  return Drive<SeekUniqueTech>(run, scope);
}
bool SeekUnmistakableValuesIn3x3Group(ShownRun& run, TechniqueScope scope) {
  return Drive<SeekUnmistakableTech>(run, scope);
}
bool SameNumSetInDiffFields(ShownRun& run, TechniqueScope scope) {
  return Drive<SameNumSetTech>(run, scope);
}

// Cross-hatching works on each row or column. Digits found in both other lines of its band, and
// missing from a block, can only go in that block's segment of the line. A cell takes such a
// single digit when the segment's other two cells are excluded. The unit summary is built once per
// pass, so a placement does not alter the other tests of the same pass.
bool BenachbarteSpaltenZeilenDesBlocks(ShownRun& run) {
  RunControl::MainBoardScope busy(run.Run());
  bool changed = false;
  while (!run.Stopped()) {
    const std::array<CellMask, kCellCount> snapshot = run.Cells();
    TUnitInfo info;
    BuildUnitInfo(run.Board(), info);
    run.ShowText(TextId::NeighbourColumnsRowsOfBlock);
    uint16_t rowBand[9], colBand[9];
    for (int k = 0; k < 9; ++k) {
      rowBand[k] = info[RowUnit(OtherOf3(k, 1))].Digits & info[RowUnit(OtherOf3(k, 2))].Digits;
      colBand[k] = info[OtherOf3(k, 1)].Digits & info[OtherOf3(k, 2)].Digits;
    }
    // Digits that a row test or a column test could place, per line and block.
    uint16_t rowCand[9][3], colCand[9][3];
    for (int k = 0; k < 9; ++k) {
      for (int j = 0; j < 3; ++j) {
        rowCand[k][j] = rowBand[k] & ~info[BlockUnit((k / 3) * 3 + j)].Digits;
        colCand[k][j] = colBand[k] & ~info[BlockUnit(j * 3 + k / 3)].Digits;
      }
    }
    CellBits visit;
    for (int k = 0; k < 9; ++k) {
      for (int j = 0; j < 3; ++j) {
        // visit only narrows the cells to check: a placement below needs the same single digit
        // that rowCand or colCand found for its segment.
        if (IsSingleDigit(rowCand[k][j]))
          for (int t = 0; t < 3; ++t) visit.Add(CellIndex(3 * j + t, k));
        if (IsSingleDigit(colCand[k][j]))
          for (int t = 0; t < 3; ++t) visit.Add(CellIndex(k, 3 * j + t));
      }
    }
    // Row-major order, as a full scan would meet them.
    visit.ForEach([&](int cell) {
      const int r = RowOf(cell), c = ColOf(cell);
      {
        // Live cells are read here, so a cell that already holds a digit, including one placed
        // earlier in this pass, is skipped.
        if (DigitOfMask(run.Cells()[cell]) >= 1) return;
        const uint16_t bd = info[BlockUnit(BlockOfColRow(c, r))].Digits;
        uint16_t m = rowBand[r] & ~bd;
        if (IsSingleDigit(m)) {
          const int d = LowDigit(m);
          auto excluded = [&](int col) {
            // A partner column is excluded when it holds the digit or already has a digit placed
            // in row r.
            return (info[col].Digits & m) || (info[col].Positions & (1u << r));
          };
          if (excluded(OtherOf3(c, 1)) && excluded(OtherOf3(c, 2))) {
            run.PlaceDigit(cell, d);
            return;
          }
        }
        // The column test runs only when the row test placed nothing.
        m = colBand[c] & ~bd;
        if (IsSingleDigit(m)) {
          const int d = LowDigit(m);
          auto excluded = [&](int row) {
            return (info[RowUnit(row)].Digits & m) || (info[RowUnit(row)].Positions & (1u << c));
          };
          if (excluded(OtherOf3(r, 1)) && excluded(OtherOf3(r, 2))) run.PlaceDigit(cell, d);
        }
      }
    });
    if (run.Cells() == snapshot) return changed;
    run.Run().ProcessMessageOrSleep(0);
    changed = true;
  }
  return changed;
}

bool SetFieldsTo1upto9(ShownRun& run, uint8_t mode) {
  RunControl::MainBoardScope busy(run.Run());
  GameState& g = run.State();
  MainWindowCallbacks* window = run.Window();
  TBoardRecord& board = g.Board;
  std::array<CellMask, kCellCount> copy = board.Cells;
  const int32_t stepsBefore = g.SolverSteps;
  const bool shown = run.Showing();
  if (shown && mode <= kFillSelectedCell) run.ShowText(kStatusFill[mode]);
  bool changed = false;
  if (mode == kFillSelectedCell) {
    // When a window exists, its selection is used instead of the state's.
    const int32_t sel = window ? window->GetSelIndex() : g.SelIndex;
    if (sel >= 0 && sel < kCellCount && !board.Given.Test(sel))
      changed = SwapCell(copy[sel], kAllCandidates);
  } else {
    for (int i = 0; i < kCellCount; ++i) {
      if (board.Given.Test(i)) continue;
      // kFillAllCells refills every non-given cell; the other modes fill only cells with no
      // candidates.
      if ((mode == kFillAllCells || copy[i] == 0) && SwapCell(copy[i], kAllCandidates))
        changed = true;
    }
  }
  // When nothing changed, no step is counted and no window call is made.
  if (!changed) return false;
  if (shown) {
    window->ApplyCells(copy, window->GetSelIndex(), false);
    window->AfterCellChange(0, 1);
    // In single-step mode, the run stops after this filling.
    if (g.SingleStep) run.Run().RequestStop();
    if (mode == kFillEmptyCells || mode == kFillAllCells)
      window->SetInputMode(kInputModeRemoveLocked);
  } else {
    board.Cells = copy;
  }
  // The whole filling is one step.
  g.SolverSteps = SatAdd(stepsBefore, 1);
  return true;
}

bool SolveMainBoard(ShownRun& run) {
  RunControl::MainBoardScope busy(run.Run());
  GameState& g = run.State();
  // Any earlier stop is cleared so the run can start; ShowSteps is restored when the function
  // returns.
  run.Run().ClearStop();
  const ScopedValue showSteps(g.ShowSteps, true);
  g.SolverSteps = 0;
  if (!run.Stopped()) SetFieldsTo1upto9(run, kFillEmptyCells);
  while (!run.Stopped()) {
    // Cross-hatching has its own driver with no scope; every other technique in the solver order
    // runs through Drive with kSolverScope.
    const bool changed = SolverOrder::FirstThatChanges([&run]<size_t, class Step>() {
      using Tech = typename Step::Technique;
      if constexpr (std::is_same_v<Tech, CrossHatchingTech>)
        return BenachbarteSpaltenZeilenDesBlocks(run);
      else
        return Drive<Tech>(run, kSolverScope);
    });
    // The run ends when a round changes nothing, or when a stop is requested.
    if (!changed) break;
  }
  MainWindowCallbacks* window = run.Window();
  // With a window, the window's own solved check decides; otherwise the board record is checked.
  return window ? window->CheckSolved(false) : IsSolved(g.Board);
}

}  // namespace nb
