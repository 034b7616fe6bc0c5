// The puzzle engine: run control, the cell write path, the solving techniques, the solver loop,
// candidate filling, the grid generator and the puzzle reducer. It works on the shared game
// state it is given and reaches the platform and the main window only through interfaces.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/game_state.h"
#include "engine/interfaces.h"
#include "engine/types.h"

namespace nb {

using UnitCandidateCounts = std::array<std::array<uint8_t, 9>, kUnitCount>;
using BlockLineCounts = std::array<std::array<std::array<uint8_t, 9>, 6>, 9>;

class Engine {
 public:
  // Window may be null: the engine then never works on a shown board's call-backs (a tool or a
  // test without a window); AutoMode reads False.
  Engine(GameState& state, EnginePlatform& platform, MainWindowCallbacks* window);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  GameState& State() { return g_; }
  void SetWindow(MainWindowCallbacks* window) { window_ = window; }

  // Run control.
  bool IsStopped() const;
  void RequestStop();
  void ClearStop();
  void ProcessMessageOrSleep(uint32_t ms);
  void Delay(uint32_t ms);
  void AbortDelay();
  void PumpMessages(int32_t n);
  void StartTimeout(uint32_t ms);
  void StopTimeout();
  bool DelayActive() const { return delayActive_; }

  // The cell write path (on the board being worked on: the main board, or a silent run's record).
  void SetCell(int cell, CellMask value);
  void PlaceDigit(int cell, int digit);
  void RemoveCandidates(int cell, CellMask mask);
  void RemoveCandidate(int cell, int digit);

  // Solver tables of the board being worked on.
  void CountUnitCandidates(UnitCandidateCounts& t) const;
  void CountBlockLines(BlockLineCounts& t) const;
  void MakeHiddenSingleFlags(UnitCandidateCounts& t) const;

  // Techniques; True when a completed pass changed the board.
  bool AutoClean(TechniqueScope scope);
  bool SeekUniqueValues(TechniqueScope scope);
  bool SeekUnmistakableValuesIn3x3Group(TechniqueScope scope);
  bool SameNumSetInDiffFields(TechniqueScope scope);
  bool BenachbarteSpaltenZeilenDesBlocks();

  // Solver loop. B may be the main board (a shown, paced run) or any other record (a silent
  // run, which leaves the main board, the stop state and the outer run's counters alone).
  bool RunLogicSolver(TBoardRecord& b);
  bool SolveBoard(TBoardRecord& b) { return RunLogicSolver(b); }
  bool SolveFromGivens(TBoardRecord& b);
  bool SetFieldsTo1upto9(uint8_t mode);

  // Puzzle text to record; with Check also solves it silently.
  bool SudokuToRecord(TBoardRecord& b, std::string_view s, bool check);

  // Grid generator: a random complete grid in Board, or False after 1000 ms.
  bool GenerateSolutionGrid(TBoardRecord& board);

  // Reducer: the best order of givens for Solution.
  void FindBestGivens(bool noTimeLimit, const TBoardRecord& solution,
                      std::array<uint8_t, kCellCount>& bestOrder, int32_t& bestCount,
                      ReducerProgress* label);

 private:
  struct RunContext;
  static void TimeoutProc(void* self);

  GameState& g_;
  EnginePlatform& platform_;
  MainWindowCallbacks* window_;
  bool stopped_ = false;
  bool delayActive_ = false;
  uint32_t timeoutTimerId_ = 0;
  RunContext* run_ = nullptr;  // the silent run in progress, if any
};

// Fills the keypad table and the version text once at program start.
void InitGlobals(GameState& g, KeyboardLayer& keyboard, const std::string& version);

}  // namespace nb
