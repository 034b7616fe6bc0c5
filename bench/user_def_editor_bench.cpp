// The own-puzzle editor with 10,000 own puzzles in the list: one keystroke (the duplicate
// search over the whole list plus one logic solve), given the samples dialog's index or only
// the list, and opening the editor on the plain list (it indexes the list once).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "collection/editor/user_def_editor.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_index.h"
#include "engine/random.h"
#include "platform/virtual_keys.h"

namespace {

using namespace nb;

constexpr size_t kListSize = 10000;
const std::string kPuzzle =
    "040007000006900400002006075790300020003000600010005034180700200004009800000400090";

std::string RandomPuzzle(FastRandom& rng, int32_t givens) {
  std::string s(kCellCount, '0');
  for (int32_t placed = 0; placed < givens;) {
    char& ch = s[rng.Below(kCellCount)];
    if (ch != '0') continue;
    ch = static_cast<char>('1' + rng.Below(9));
    ++placed;
  }
  return s;
}

const std::vector<std::string>& Entries() {
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> out;
    FastRandom rng(11);
    // The puzzle's own count of givens, and its neighbour, so that the scan compares.
    while (out.size() < kListSize) out.push_back(RandomPuzzle(rng, 22 + rng.Below(8)));
    return out;
  }();
  return entries;
}

class NullHost : public UserDefHost {
 public:
  void Beep() override {}
  void SetListItem(int32_t) override {}
  void Changed() override {}
};

// Space on an empty cell with a known solution: the cell toggles between empty and its
// solution digit, so every keystroke checks a new, solvable puzzle.
void Keystrokes(benchmark::State& state, bool withIndex) {
  GameState g;
  HeadlessPlatform platform(7);
  Engine engine(g, platform, nullptr);
  NullHost host;
  PuzzleIndex index(Entries());
  UserDefList list;
  if (withIndex)
    list.Index = &index;
  else
    list.Samples = &Entries();
  UserDefEditor editor(engine, list, false, host);
  editor.SetBoard(kPuzzle);
  editor.SetCursorCell(0, 0);
  if (!editor.SolutionKnown()) state.SkipWithError("puzzle not solvable");
  for (auto _ : state) {
    editor.KeyDown(vk::kSpace);
    benchmark::DoNotOptimize(editor.Indicators());
  }
  if (!editor.Indicators().Unique || !editor.Indicators().New) state.SkipWithError("not checked");
}

void BM_EditorOpenOnPlainList(benchmark::State& state) {
  GameState g;
  HeadlessPlatform platform(7);
  Engine engine(g, platform, nullptr);
  NullHost host;
  UserDefList list;
  list.Samples = &Entries();
  for (auto _ : state) {
    UserDefEditor editor(engine, list, false, host);
    editor.SetCursorCell(0, 0);
    benchmark::DoNotOptimize(editor.Indicators());
  }
}
BENCHMARK(BM_EditorOpenOnPlainList)->Unit(benchmark::kMillisecond);

void BM_EditorKeystrokeIndexed(benchmark::State& state) {
  Keystrokes(state, true);
}
void BM_EditorKeystrokePlainList(benchmark::State& state) {
  Keystrokes(state, false);
}
BENCHMARK(BM_EditorKeystrokeIndexed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorKeystrokePlainList)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
