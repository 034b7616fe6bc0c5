// Duplicate search against an own-puzzle list of 10,000 entries: the index against the plain
// scan, and the cost of keeping the index in step with the list. The entries are the puzzles of
// NUMBRA_BENCH_CORPUS (as `make bench` passes them), filled up with random puzzle texts.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "engine/conv_tab.h"
#include "engine/puzzle_index.h"
#include "engine/puzzle_string.h"
#include "engine/random.h"

namespace {

using namespace nb;

constexpr size_t kListSize = 10000;
constexpr size_t kQueryCount = 1000;

std::string RandomPuzzle(FastRandom& rng, int32_t givens) {
  std::string s(kSudokuStringLength, '0');
  for (int32_t placed = 0; placed < givens;) {
    char& ch = s[rng.Below(kSudokuStringLength)];
    if (ch != '0') continue;
    ch = static_cast<char>('1' + rng.Below(9));
    ++placed;
  }
  return s;
}

const std::vector<std::string>& Entries() {
  static const std::vector<std::string> entries = [] {
    std::vector<std::string> out;
    for (std::string& line : bench::CorpusLines())
      if (out.size() < kListSize && IsValidSudokuString(line)) out.push_back(std::move(line));
    FastRandom rng(11);
    while (out.size() < kListSize) out.push_back(RandomPuzzle(rng, 22 + rng.Below(8)));
    return out;
  }();
  return entries;
}

// Kind 0: new puzzles with the list's counts of givens; 1: variants of entries (found); 2: an
// entry's variant with that entry skipped, as the editor checks an edited puzzle.
struct Query {
  std::string text;
  int32_t skip;
};

std::vector<Query> Queries(int kind) {
  const auto& entries = Entries();
  FastRandom rng(static_cast<uint64_t>(23 + kind));
  std::vector<Query> out;
  while (out.size() < kQueryCount) {
    const auto j = static_cast<int32_t>(rng.Below(static_cast<uint32_t>(entries.size())));
    const std::string& e = entries[static_cast<size_t>(j)];
    if (kind == 0) {
      out.push_back({RandomPuzzle(rng, CountGivens(e)), -1});
    } else {
      const auto d = static_cast<uint8_t>(rng.Below(kDirectionCount));
      out.push_back({TransformSudoku(e, static_cast<int32_t>(rng.Below(9)), d), j});
    }
  }
  return out;
}

const char* KindLabel(int kind) {
  static const char* const kLabels[] = {"new puzzle", "variant of an entry", "edited entry"};
  return kLabels[kind];
}

void BM_IndexLookup(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const PuzzleIndex list(Entries());
  const auto queries = Queries(kind);
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const Query& q = queries[i];
    int32_t index = q.skip, givens = 0;
    found += !list.NotInList(q.text, kind == 2, index, givens);
    benchmark::DoNotOptimize(index);
    if (++i == queries.size()) i = 0;
  }
  state.SetLabel(KindLabel(kind));
  state.counters["found_share"] =
      static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IndexLookup)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The plain scan, for comparison.
void BM_ScanLookup(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const auto& entries = Entries();
  const auto queries = Queries(kind);
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = queries[i];
    int32_t index = q.skip, givens = 0;
    benchmark::DoNotOptimize(SudokuNotInList(q.text, &entries, kind == 2, index, givens));
    if (++i == queries.size()) i = 0;
  }
  state.SetLabel(KindLabel(kind));
}
BENCHMARK(BM_ScanLookup)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Building the index of the whole list, as the samples dialog and the import do once.
void BM_IndexBuild(benchmark::State& state) {
  for (auto _ : state) {
    PuzzleIndex list(Entries());
    benchmark::DoNotOptimize(list.Size());
  }
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

// Keeping the index in step: replace an entry, delete the first entry (every later one moves
// up) and append it again.
void BM_IndexEdit(benchmark::State& state) {
  const auto& entries = Entries();
  PuzzleIndex list(entries);
  size_t i = 0;
  for (auto _ : state) {
    list.Replace(i % kListSize, entries[(i + 1) % kListSize]);
    std::string first = list[0];
    list.Erase(0);
    list.Append(std::move(first));
    ++i;
  }
}
BENCHMARK(BM_IndexEdit)->Unit(benchmark::kMicrosecond);

}  // namespace
