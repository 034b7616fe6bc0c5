// The puzzle engine as the game, the tools and the tests see it: run control, the techniques
// and the solver on the main board, silent solving of other records, the grid generator and
// the puzzle reducer. It works on the shared game state it is given and reaches the platform
// and the main window only through interfaces; each part lives in its own unit below.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/board.h"
#include "engine/game_state.h"
#include "engine/interfaces.h"
#include "engine/reducer.h"
#include "engine/run_control.h"
#include "engine/silent_solver.h"
#include "engine/types.h"
#include "engine/write_path.h"

namespace nb {

class Engine {
 public:
  // Window may be null: the engine then never works on a shown board's call-backs (a tool or a
  // test without a window); AutoMode reads False.
  Engine(GameState& state, EnginePlatform& platform, MainWindowCallbacks* window);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  GameState& State() { return g_; }
  void SetWindow(MainWindowCallbacks* window) { shown_.SetWindow(window); }

  // Run control.
  bool IsStopped() const { return run_.IsStopped(); }
  void RequestStop() { run_.RequestStop(); }
  void ClearStop() { run_.ClearStop(); }

  // Techniques on the main board; True when a completed pass changed the board.
  bool AutoClean(TechniqueScope scope);
  bool SeekUniqueValues(TechniqueScope scope);
  bool SeekUnmistakableValuesIn3x3Group(TechniqueScope scope);
  bool SameNumSetInDiffFields(TechniqueScope scope);
  bool BenachbarteSpaltenZeilenDesBlocks();

  // Solver loop. B may be the main board (a shown, paced run) or any other record (a silent
  // run, which leaves the main board, the stop state and the outer run's counters alone).
  bool RunLogicSolver(TBoardRecord& b);
  bool SolveBoard(TBoardRecord& b) { return RunLogicSolver(b); }
  // A silent solve of B, never the main board, with its own step count: SolverSteps follows
  // it only while no work on the main board is in progress.
  bool SolveSilently(TBoardRecord& b, int32_t& steps) { return silent_.Solve(b, steps); }
  // The solution as far as logic reaches it from the clues alone.
  bool SolveFromGivens(TBoardRecord& b) {
    ClearNonGiven(b);
    return SolveBoard(b);
  }
  // Mode is a FillMode.
  bool SetFieldsTo1upto9(uint8_t mode);

  // Puzzle text to record; with Check also solves it silently.
  bool SudokuToRecord(TBoardRecord& b, std::string_view s, bool check);

  // Grid generator: a random complete grid in Board, or False after 1000 ms.
  bool GenerateSolutionGrid(TBoardRecord& board);

  // Reducer: the best order of givens for Solution.
  void FindBestGivens(bool noTimeLimit, const TBoardRecord& solution,
                      std::array<uint8_t, kCellCount>& bestOrder, int32_t& bestCount,
                      ReducerProgress* label) {
    reducer_.FindBestGivens(noTimeLimit, solution, bestOrder, bestCount, label);
  }
  // One reducer attempt along Order, a permutation of the cells of the solved Grid: afterwards
  // Order[0..n-1] are the givens of a puzzle that logic solves; n is returned.
  int ReduceAlongOrder(const TBoardRecord& grid, std::array<uint8_t, kCellCount>& order) {
    return reducer_.ReduceAlongOrder(grid, order);
  }
  // Attempts completed by the last FindBestGivens call.
  int32_t LastReducerAttempts() const { return reducer_.LastAttempts(); }

 protected:
  // The parts, for the engine's own tests (tests/engine/engine_testing.h).
  RunControl& Run() { return run_; }
  ShownRun& Shown() { return shown_; }
  const Reducer& Reduce() const { return reducer_; }

 private:
  GameState& g_;
  RunControl run_;
  ShownRun shown_;
  SilentSolver silent_;
  Reducer reducer_;
};

inline int ReduceAlongOrder(Engine& engine, const TBoardRecord& grid,
                            std::array<uint8_t, kCellCount>& order) {
  return engine.ReduceAlongOrder(grid, order);
}

}  // namespace nb
