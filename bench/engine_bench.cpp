// Engine benchmarks: the silent logic solve, the grid generator and the reducer's 2000 ms run.
// NUMBRA_BENCH_CORPUS names a file of puzzles (one 81-digit line each) to solve; without it a
// corpus is made here. NUMBRA_TDOKU_LIB may name a shared library of tdoku's solver (built
// elsewhere; none comes with this project): the silent solve is then set against it.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/bench_rows.h"
#include "bench/bench_support.h"
#include "engine/board.h"
#include "engine/engine.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_string.h"
#include "engine/reducer_search.h"
#include "tests/support/allocation_counter.h"

namespace {

using namespace nb;

std::vector<TBoardRecord> MakeCorpus(size_t n) {
  GameState g;
  HeadlessPlatform platform(4711);
  Engine engine(g, platform, nullptr);
  std::vector<TBoardRecord> out;
  while (out.size() < n) {
    TBoardRecord grid;
    if (!engine.GenerateSolutionGrid(grid)) continue;
    std::array<uint8_t, kCellCount> order;
    for (int j = 0; j < kCellCount; ++j) order[j] = static_cast<uint8_t>(j);
    for (int j = kCellCount - 1; j > 0; --j)
      std::swap(order[j], order[platform.Random(static_cast<uint32_t>(j + 1))]);
    const int givens = ReduceAlongOrder(engine, grid, order);
    TBoardRecord puzzle{};
    for (int j = 0; j < givens; ++j) {
      puzzle.Cells[order[j]] = grid.Cells[order[j]];
      puzzle.Given.Set(order[j]);
    }
    out.push_back(puzzle);
  }
  return out;
}

const std::vector<TBoardRecord>& Corpus() {
  static const std::vector<TBoardRecord> corpus = [] {
    std::vector<TBoardRecord> out;
    for (const std::string& line : bench::CorpusLines()) {
      TBoardRecord b;
      if (SudokuToRecord(b, line)) out.push_back(b);
    }
    return out.empty() ? MakeCorpus(500) : out;
  }();
  return corpus;
}

void BM_SilentSolve(benchmark::State& state) {
  const auto& corpus = Corpus();
  GameState g;
  HeadlessPlatform platform(1);
  Engine engine(g, platform, nullptr);
  size_t i = 0;
  long solved = 0;
  const long allocBefore = test::AllocationCount();
  for (auto _ : state) {
    TBoardRecord b = corpus[i];
    solved += engine.SolveBoard(b);
    benchmark::DoNotOptimize(b);
    if (++i == corpus.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["solved_share"] =
      static_cast<double>(solved) / static_cast<double>(state.iterations());
  state.counters["allocs_per_solve"] = static_cast<double>(test::AllocationCount() - allocBefore) /
                                       static_cast<double>(state.iterations());
}
BENCHMARK(BM_SilentSolve);

// tdoku's entry point: solutions found up to limit, the last one written to solution.
using TdokuSolve = size_t (*)(const char* puzzle, size_t limit, uint32_t configuration,
                              char* solution, size_t* guesses);

// The corpus puzzles the logic solver finishes, solved by it and by tdoku in turn, each whole
// corpus timed in processor time; first one, then the other, alternately. The ratio should be
// at most 1.5.
void BM_SilentSolveAgainstTdoku(benchmark::State& state, TdokuSolve tdoku) {
  GameState g;
  HeadlessPlatform platform(1);
  Engine engine(g, platform, nullptr);
  std::vector<TBoardRecord> boards;
  std::vector<std::string> texts;  // tdoku's form: '.' for an empty cell, read 16 bytes at a time
  for (const TBoardRecord& b : Corpus()) {
    TBoardRecord solved = b;
    if (!engine.SolveBoard(solved)) continue;
    std::string text(96, '\0');
    for (int i = 0; i < kCellCount; ++i) text[i] = b.Given.Test(i) ? DigitChar(b.Cells[i]) : '.';
    char solution[kCellCount];
    size_t guesses = 0;
    if (tdoku(text.data(), 1, 0, solution, &guesses) != 1) continue;
    boards.push_back(b);
    texts.push_back(std::move(text));
  }
  std::vector<double> ours, theirs;
  long sink = 0;
  const auto runOurs = [&] {
    const double t0 = bench::ThreadCpuMs();
    for (const TBoardRecord& b : boards) {
      TBoardRecord work = b;
      sink += engine.SolveBoard(work);
    }
    ours.push_back(bench::ThreadCpuMs() - t0);
  };
  const auto runTheirs = [&] {
    const double t0 = bench::ThreadCpuMs();
    for (const std::string& text : texts) {
      char solution[kCellCount];
      size_t guesses = 0;
      sink += static_cast<long>(tdoku(text.data(), 1, 0, solution, &guesses));
    }
    theirs.push_back(bench::ThreadCpuMs() - t0);
  };
  for (auto _ : state) {
    if (ours.size() % 2 == 0) {
      runOurs();
      runTheirs();
    } else {
      runTheirs();
      runOurs();
    }
  }
  benchmark::DoNotOptimize(sink);
  state.counters["puzzles"] = static_cast<double>(boards.size());
  state.counters["ours_ms"] = bench::Median(ours);
  state.counters["tdoku_ms"] = bench::Median(theirs);
  state.counters["ratio"] = bench::Median(ours) / bench::Median(theirs);
}

// Registered only when a tdoku library is named and holds the solver.
bool RegisterAgainstTdoku() {
  const char* path = std::getenv("NUMBRA_TDOKU_LIB");
  if (!path || !*path) return false;
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  const auto tdoku =
      lib ? reinterpret_cast<TdokuSolve>(dlsym(lib, "TdokuSolverDpllTriadSimd")) : nullptr;
  if (!tdoku) {
    std::fprintf(stderr, "NUMBRA_TDOKU_LIB: %s\n", dlerror());
    return false;
  }
  benchmark::RegisterBenchmark("BM_SilentSolveAgainstTdoku", BM_SilentSolveAgainstTdoku, tdoku)
      ->Iterations(9)
      ->Unit(benchmark::kMillisecond);
  return true;
}

void BM_GenerateGrid(benchmark::State& state) {
  GameState g;
  HeadlessPlatform platform(2);
  Engine engine(g, platform, nullptr);
  long complete = 0;
  const long allocBefore = test::AllocationCount();
  for (auto _ : state) {
    TBoardRecord b;
    complete += engine.GenerateSolutionGrid(b);
    benchmark::DoNotOptimize(b);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["complete_share"] =
      static_cast<double>(complete) / static_cast<double>(state.iterations());
  state.counters["allocs_per_grid"] = static_cast<double>(test::AllocationCount() - allocBefore) /
                                      static_cast<double>(state.iterations());
}
BENCHMARK(BM_GenerateGrid);

// One reducer run of 2000 ms on each of 20 seeded grids, as the own-puzzle editor starts it.
void BM_Reducer2000ms(benchmark::State& state) {
  const uint8_t target = static_cast<uint8_t>(state.range(0));
  std::vector<double> givens, attempts;
  long allocs = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      GameState g;
      g.OptimizeTarget = target;
      HeadlessPlatform platform(seed);
      Engine engine(g, platform, nullptr);
      TBoardRecord grid;
      while (!engine.GenerateSolutionGrid(grid)) {
      }
      std::array<uint8_t, kCellCount> order;
      int32_t count = 81;
      const long before = test::AllocationCount();
      const std::clock_t cpuStart = std::clock();
      engine.FindBestGivens(false, grid, order, count, nullptr);
      cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
      allocs += test::AllocationCount() - before;
      givens.push_back(count);
      attempts.push_back(engine.LastReducerAttempts());
    }
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  state.counters["median_givens"] = median(givens);
  state.counters["min_givens"] = *std::min_element(givens.begin(), givens.end());
  state.counters["median_attempts"] = median(attempts);
  state.counters["min_attempts"] = *std::min_element(attempts.begin(), attempts.end());
  state.counters["allocs"] = static_cast<double>(allocs);
  // On a busy machine a run gets less than its 2000 ms of processor time; this is the rate.
  double total = 0;
  for (double a : attempts) total += a;
  state.counters["attempts_per_cpu_s"] = total / cpuSeconds;
}
BENCHMARK(BM_Reducer2000ms)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// The in-process solve against tdoku is the one row with a target; the other suites print
// their figures for comparison between builds.
int main(int argc, char** argv) {
  std::vector<nb::bench::CounterRow> rows;
  if (RegisterAgainstTdoku())
    rows.push_back({"BM_SilentSolveAgainstTdoku", "ratio", "solve_against_tdoku", 1.5});
  return nb::bench::RunWithRows(argc, argv, rows);
}
