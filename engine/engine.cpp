#include "engine/engine.h"

#include "engine/grid_generator.h"
#include "engine/puzzle_string.h"
#include "engine/shown_solver.h"

namespace nb {

Engine::Engine(GameState& state, EnginePlatform& platform, MainWindowCallbacks* window)
    : g_(state),
      run_(state, platform),
      shown_(state, run_, window),
      silent_(state, run_),
      reducer_(state, run_, silent_) {}

bool Engine::AutoClean(TechniqueScope scope) {
  return nb::AutoClean(shown_, scope);
}
bool Engine::SeekUniqueValues(TechniqueScope scope) {
  return nb::SeekUniqueValues(shown_, scope);
}
bool Engine::SeekUnmistakableValuesIn3x3Group(TechniqueScope scope) {
  return nb::SeekUnmistakableValuesIn3x3Group(shown_, scope);
}
bool Engine::SameNumSetInDiffFields(TechniqueScope scope) {
  return nb::SameNumSetInDiffFields(shown_, scope);
}
bool Engine::BenachbarteSpaltenZeilenDesBlocks() {
  return nb::BenachbarteSpaltenZeilenDesBlocks(shown_);
}

bool Engine::RunLogicSolver(TBoardRecord& b) {
  if (&b != &g_.Board) return silent_.Solve(b);
  return SolveMainBoard(shown_);
}

bool Engine::SetFieldsTo1upto9(uint8_t mode) {
  return nb::SetFieldsTo1upto9(shown_, mode);
}

bool Engine::SudokuToRecord(TBoardRecord& b, std::string_view s, bool check) {
  if (!nb::SudokuToRecord(b, s)) return false;
  return check ? SolveBoard(b) : true;
}

bool Engine::GenerateSolutionGrid(TBoardRecord& board) {
  return nb::GenerateSolutionGrid(board, g_, run_);
}

}  // namespace nb
