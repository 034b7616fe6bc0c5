// The own-puzzle editor with 10,000 own puzzles in the list, each against its floor timed in
// turn in processor time: one keystroke, given the samples dialog's index or only the list,
// against what a keystroke must do at the least (the index's duplicate search and one silent
// solve of the puzzle it makes); opening the editor on the plain list against indexing the list
// once. Every ratio should be at most 1.5.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_rows.h"
#include "bench/bench_support.h"
#include "collection/editor/user_def_editor.h"
#include "engine/board.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_index.h"
#include "engine/puzzle_string.h"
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

constexpr int kKeystrokesPerRound = 2000;

// Space on an empty cell with a known solution: the cell toggles between empty and its
// solution digit, so every keystroke checks a new, solvable puzzle.
void Keystrokes(benchmark::State& state, bool withIndex) {
  GameState g;
  HeadlessPlatform platform(7);
  Engine engine(g, platform, nullptr);
  NullHost host;
  const PuzzleIndex index(Entries());
  UserDefList list;
  if (withIndex)
    list.Index = &index;
  else
    list.Samples = &Entries();
  UserDefEditor editor(engine, list, false, host);
  editor.SetBoard(kPuzzle);
  editor.SetCursorCell(0, 0);
  if (!editor.SolutionKnown()) {
    state.SkipWithError("puzzle not solvable");
    return;
  }
  // The two puzzles the keystrokes alternate between.
  std::string puzzles[2] = {kPuzzle, kPuzzle};
  puzzles[1][0] = DigitChar(editor.Solution().Cells[0]);
  long sink = 0;
  const auto keystrokes = [&] {
    for (int i = 0; i < kKeystrokesPerRound; ++i) editor.KeyDown(vk::kSpace);
  };
  const auto floor = [&] {
    for (int i = 0; i < kKeystrokesPerRound; ++i) {
      const std::string& p = puzzles[i % 2];
      int32_t found = -1, givens = 0, steps = 0;
      sink += index.NotInList(p, false, found, givens);
      TBoardRecord b{};
      sink += SudokuToRecord(b, p) && engine.SolveSilently(b, steps);
    }
  };
  std::vector<double> wall, cpu, floorWall, floorCpu;
  for (auto _ : state) bench::TimedInTurn(keystrokes, wall, cpu, floor, floorWall, floorCpu);
  benchmark::DoNotOptimize(sink);
  if (!editor.Indicators().Unique || !editor.Indicators().New) state.SkipWithError("not checked");
  state.counters["keystroke_us"] = 1000 * bench::Median(cpu) / kKeystrokesPerRound;
  state.counters["floor_us"] = 1000 * bench::Median(floorCpu) / kKeystrokesPerRound;
  state.counters["cpu_ratio"] = bench::MedianRatio(cpu, floorCpu);
  state.counters["ratio"] = bench::MedianRatio(wall, floorWall);
}

void BM_EditorOpenOnPlainList(benchmark::State& state) {
  GameState g;
  HeadlessPlatform platform(7);
  Engine engine(g, platform, nullptr);
  NullHost host;
  UserDefList list;
  list.Samples = &Entries();
  size_t sink = 0;
  const auto open = [&] {
    UserDefEditor editor(engine, list, false, host);
    editor.SetCursorCell(0, 0);
    sink += editor.List().Index->Size();
  };
  const auto floor = [&] {
    const PuzzleIndex index(Entries());
    sink += index.Size();
  };
  std::vector<double> wall, cpu, floorWall, floorCpu;
  for (auto _ : state) bench::TimedInTurn(open, wall, cpu, floor, floorWall, floorCpu);
  benchmark::DoNotOptimize(sink);
  state.counters["open_ms"] = bench::Median(cpu);
  state.counters["floor_ms"] = bench::Median(floorCpu);
  state.counters["cpu_ratio"] = bench::MedianRatio(cpu, floorCpu);
  state.counters["ratio"] = bench::MedianRatio(wall, floorWall);
}
BENCHMARK(BM_EditorOpenOnPlainList)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_EditorKeystrokeIndexed(benchmark::State& state) {
  Keystrokes(state, true);
}
void BM_EditorKeystrokePlainList(benchmark::State& state) {
  Keystrokes(state, false);
}
BENCHMARK(BM_EditorKeystrokeIndexed)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorKeystrokePlainList)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return nb::bench::RunWithRows(
      argc, argv,
      {{"BM_EditorOpenOnPlainList", "cpu_ratio", "editor_open_plain_list", 1.5},
       {"BM_EditorKeystrokeIndexed", "cpu_ratio", "editor_keystroke_indexed", 1.5},
       {"BM_EditorKeystrokePlainList", "cpu_ratio", "editor_keystroke_plain_list", 1.5}});
}
