// The own-puzzle editor with 10,000 and with 30,000 own puzzles in the list, each against its
// floor timed in turn in processor time: one keystroke, given the samples dialog's index or only
// the list, against what a keystroke must do at the least (the index's duplicate search and one
// silent solve of the puzzle it makes); opening the editor on the plain list against indexing
// the list once. Every ratio should be at most 1.5 at either size.
#include <benchmark/benchmark.h>

#include <map>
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

// The list sizes every case runs at; the rows of the first keep their names without the size.
constexpr int64_t kSizes[] = {10000, 30000};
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

// The list of Size puzzles, made once per size.
const std::vector<std::string>& Entries(size_t size) {
  static std::map<size_t, std::vector<std::string>> lists;
  std::vector<std::string>& out = lists[size];
  if (out.empty()) {
    FastRandom rng(11);
    // The puzzle's own count of givens, and its neighbour, so that the scan compares.
    while (out.size() < size) out.push_back(RandomPuzzle(rng, 22 + rng.Below(8)));
  }
  return out;
}

const std::vector<std::string>& Entries(const benchmark::State& state) {
  return Entries(static_cast<size_t>(state.range(0)));
}

void AtEverySize(benchmark::internal::Benchmark* b) {
  for (const int64_t size : kSizes) b->Arg(size);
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
  const std::vector<std::string>& entries = Entries(state);
  const PuzzleIndex index(entries);
  UserDefList list;
  if (withIndex)
    list.Index = &index;
  else
    list.Samples = &entries;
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
  const std::vector<std::string>& entries = Entries(state);
  list.Samples = &entries;
  size_t sink = 0;
  const auto open = [&] {
    UserDefEditor editor(engine, list, false, host);
    editor.SetCursorCell(0, 0);
    sink += editor.List().Index->Size();
  };
  const auto floor = [&] {
    const PuzzleIndex index(entries);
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
BENCHMARK(BM_EditorOpenOnPlainList)
    ->Apply(AtEverySize)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

void BM_EditorKeystrokeIndexed(benchmark::State& state) {
  Keystrokes(state, true);
}
void BM_EditorKeystrokePlainList(benchmark::State& state) {
  Keystrokes(state, false);
}
BENCHMARK(BM_EditorKeystrokeIndexed)
    ->Apply(AtEverySize)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorKeystrokePlainList)
    ->Apply(AtEverySize)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// Every case's row at every size: "<name>" at the first, "<name>_<size>" at the others.
std::vector<bench::CounterRow> Rows() {
  const struct {
    const char* benchmark;
    const char* name;
  } cases[] = {{"BM_EditorOpenOnPlainList", "editor_open_plain_list"},
               {"BM_EditorKeystrokeIndexed", "editor_keystroke_indexed"},
               {"BM_EditorKeystrokePlainList", "editor_keystroke_plain_list"}};
  std::vector<bench::CounterRow> rows;
  for (const auto& c : cases)
    for (const int64_t size : kSizes)
      rows.emplace_back(std::string(c.benchmark) + "/" + std::to_string(size), "cpu_ratio",
                        size == kSizes[0] ? c.name : c.name + ("_" + std::to_string(size)), 1.5);
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  return nb::bench::RunWithRows(argc, argv, Rows());
}
