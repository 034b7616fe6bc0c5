// The engine with the operations only its tests call: run control, the write path and the
// solver tables one by one, below what the game and the tools use.
#pragma once

#include <array>
#include <cstdint>

#include "engine/board.h"
#include "engine/engine.h"
#include "engine/silent_run.h"

namespace nb::test {

using UnitCandidateCounts = std::array<std::array<uint8_t, 9>, kUnitCount>;
using BlockLineCounts = std::array<std::array<std::array<uint8_t, 9>, 6>, 9>;

class TestEngine : public Engine {
 public:
  using Engine::Engine;

  // Run control.
  void ProcessMessageOrSleep(uint32_t ms) { Run().ProcessMessageOrSleep(ms); }
  void Delay(uint32_t ms) { Run().Delay(ms); }
  void AbortDelay() { Run().AbortDelay(); }
  void PumpMessages(int32_t n) { Run().PumpMessages(n); }
  void StartTimeout(uint32_t ms) { Run().StartTimeout(ms); }
  void StopTimeout() { Run().StopTimeout(); }
  bool DelayActive() { return Run().DelayActive(); }
  bool TimeoutPending() { return Run().TimeoutPending(); }

  // The write path of the main board.
  void SetCell(int cell, CellMask value) { Shown().SetCell(cell, value); }
  void PlaceDigit(int cell, int digit) { Shown().PlaceDigit(cell, digit); }
  void RemoveCandidates(int cell, CellMask mask) { Shown().RemoveCandidates(cell, mask); }
  void RemoveCandidate(int cell, int digit) { Shown().RemoveCandidate(cell, digit); }

  // The solver tables of the main board, in their plain forms: per unit how many cells list
  // each digit, per block how many cells of each of its columns and rows list it, and the
  // hidden singles (one cell allows the digit and no cell holds it alone).
  void CountUnitCandidates(UnitCandidateCounts& t) {
    t = UnitCandidateCounts{};
    const auto& cells = State().Board.Cells;
    for (int i = 0; i < kCellCount; ++i) {
      AddCandidateCounts(t[ColUnit(ColOf(i))], cells[i]);
      AddCandidateCounts(t[RowUnit(RowOf(i))], cells[i]);
      AddCandidateCounts(t[BlockUnit(BlockOf(i))], cells[i]);
    }
  }
  void CountBlockLines(BlockLineCounts& t) {
    t = BlockLineCounts{};
    const auto& cells = State().Board.Cells;
    for (int i = 0; i < kCellCount; ++i) {
      auto& block = t[BlockOf(i)];
      AddCandidateCounts(block[ColOf(i) % 3], cells[i]);
      AddCandidateCounts(block[3 + RowOf(i) % 3], cells[i]);
    }
  }
  void MakeHiddenSingleFlags(UnitCandidateCounts& t) {
    TUnitInfo info;
    BuildUnitInfo(State().Board, info);
    for (int u = 0; u < kUnitCount; ++u)
      for (int d = 1; d <= 9; ++d)
        t[u][d - 1] = (t[u][d - 1] == 1 && !(info[u].Digits & (1u << d))) ? 1 : 0;
  }

  // The best step count of the last FindBestGivens call.
  int32_t LastReducerBestSteps() const { return Reduce().LastBestSteps(); }
};

// The unit summary of the main board.
inline void GetUnitInfo(const GameState& g, TUnitInfo& info) {
  BuildUnitInfo(g.Board, info);
}

}  // namespace nb::test
