// Fuzz target: an own-puzzle list file through the import's line splitting and choice of new
// puzzles.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "collection/own_list.h"
#include "engine/engine.h"
#include "engine/game_state.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nb;
  // The solver runs per accepted line: keep inputs to a few hundred lines.
  if (size > 64 * 1024) return 0;
  const auto lines = SplitListLines(std::string_view(reinterpret_cast<const char*>(data), size));
  static GameState state;
  static HeadlessPlatform platform(1);
  static Engine engine(state, platform, nullptr);
  PuzzleIndex comparison;
  const auto added = SelectNewPuzzles(comparison, lines, engine);
  if (added.size() > lines.size() || comparison.Size() != added.size()) __builtin_trap();
  for (size_t i = 0; i < added.size(); ++i) {
    if (!IsValidSudokuString(added[i])) __builtin_trap();
    // No added puzzle is a variant of an earlier one.
    PuzzleIndex earlier(std::vector<std::string>(added.begin(), added.begin() + i));
    int32_t index = 0, givens = 0;
    if (!earlier.NotInList(added[i], false, index, givens)) __builtin_trap();
  }
  return 0;
}
