// The puzzle engine: run control, the cell write path, the solving techniques, the solver loop,
// candidate filling, the grid generator and the puzzle reducer. It works on the shared game
// state it is given and reaches the platform and the main window only through interfaces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/game_state.h"
#include "engine/interfaces.h"
#include "engine/types.h"

namespace nb {

using UnitCandidateCounts = std::array<std::array<uint8_t, 9>, kUnitCount>;
using BlockLineCounts = std::array<std::array<std::array<uint8_t, 9>, 6>, 9>;

// A silent run that has made this many step units is cycling on a contradictory board: no
// consistent board needs more than 81 * 8 + 1.
constexpr int32_t kSilentStepLimit = 10000;
// More step units than this in automatic mode stop the run.
constexpr int32_t kAutoStepCap = 999;

struct SummaryCache;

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
  bool TimeoutPending() const { return timeoutTimerId_ != 0; }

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
  // Attempts completed by the last FindBestGivens call, and its best step count.
  int32_t LastReducerAttempts() const { return reducerAttempts_; }
  int32_t LastReducerBestSteps() const { return reducerBestSteps_; }

 private:
  // The board the techniques and the write path work on. A silent run has its own record,
  // stop flag and step counter, so that nothing it does reaches the game around it.
  struct RunContext {
    TBoardRecord* board = nullptr;
    bool silent = false;
    bool stopped = false;  // silent runs only; shown work uses stopped_
    int32_t steps = 0;     // silent runs only; shown work counts in the game state
    uint32_t writes = 0;   // silent runs: changes so far
    uint32_t singles = 0;  // silent runs: changes from or to a single digit
    struct SummaryCache* summary = nullptr;  // silent runs: what is kept up to date of the record
  };
  class ContextScope;
  class MainOpScope;
  struct AutoCleanTech;
  struct SeekUniqueTech;
  struct SeekUnmistakableTech;
  struct SameNumSetTech;

  static void TimeoutProc(void* self);
  RunContext MainContext() { return RunContext{&g_.Board, false, false, 0}; }
  bool RunStopped() const { return run_.silent ? run_.stopped : stopped_; }
  bool DispatchOne();
  void ShowText(int32_t id);
  void ShownSetCell(int cell, CellMask value);
  void SilentWrite(int cell, CellMask value);
  void SilentCommit(int cell, CellMask old, CellMask value, int delta);
  void SilentFill();
  const TUnitInfo& CurrentUnitInfo(TUnitInfo& scratch);
  bool FastPassAllowed() const;
  template <typename Tech>
  bool Drive(TechniqueScope scope);
  template <typename Tech>
  bool SilentDrive();
  bool SilentBenachbarte();
  void SolverLoop();
  void SilentSolverLoop();
  bool SilentSolve(TBoardRecord& b, int32_t& steps);
  bool TestPrefix(const std::array<uint8_t, kCellCount>& order, const TBoardRecord& solution, int k,
                  int32_t& steps);

  GameState& g_;
  EnginePlatform& platform_;
  MainWindowCallbacks* window_;
  bool stopped_ = false;
  bool delayActive_ = false;
  uint32_t timeoutTimerId_ = 0;
  RunContext run_;
  int mainDepth_ = 0;  // engine work on the main board in progress (its counters are live)
  int32_t reducerAttempts_ = 0;
  int32_t reducerBestSteps_ = 0;
};

// The unit summary of the main board.
void GetUnitInfo(const GameState& g, TUnitInfo& info);

// Fills the keypad table and the version text once at program start.
void InitGlobals(GameState& g, KeyboardLayer& keyboard, const std::string& version);

}  // namespace nb
