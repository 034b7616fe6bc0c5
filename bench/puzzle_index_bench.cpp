// Duplicate search against an own-puzzle list of 10,000 and of 30,000 entries: the index against
// the same lookups in a list of only the 1,000 puzzles they concern (one row per scale), the
// plain scan for comparison, and the cost of keeping the index in step with the list. The
// entries are the puzzles of NUMBRA_BENCH_CORPUS (as `make bench` passes them), filled up with
// random puzzle texts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_rows.h"
#include "bench/bench_support.h"
#include "engine/conv_tab.h"
#include "engine/puzzle_index.h"
#include "engine/puzzle_string.h"
#include "engine/random.h"

namespace {

using namespace nb;

constexpr int64_t kScales[] = {10000, 30000};
constexpr size_t kQueryCount = 1000;
constexpr int kKinds = 3;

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

std::vector<std::string> MakeEntries(size_t n) {
  std::vector<std::string> out;
  for (std::string& line : bench::CorpusLines())
    if (out.size() < n && IsValidSudokuString(line)) out.push_back(std::move(line));
  FastRandom rng(11);
  while (out.size() < n) out.push_back(RandomPuzzle(rng, 22 + rng.Below(8)));
  return out;
}

// Kind 0: new puzzles with the list's counts of givens; 1: variants of entries (found); 2: an
// entry's variant with that entry skipped, as the editor checks an edited puzzle.
struct Query {
  std::string text;
  int32_t skip;
};
using Queries = std::array<std::vector<Query>, kKinds>;

// The list of a scale with its index, and the queries of every kind, each made from one of the
// same kQueryCount different entries. The floor's list holds only those entries, in list order,
// and its queries skip the same entries there: the same lookups with the same answers, in a
// list that does not grow.
struct Scale {
  explicit Scale(size_t n) : entries(MakeEntries(n)), index(entries) {
    FastRandom pick(23);
    std::vector<bool> taken(n);
    std::vector<size_t> sources;
    while (sources.size() < kQueryCount) {
      const size_t j = pick.Below(static_cast<uint32_t>(n));
      if (!taken[j]) sources.push_back(j);
      taken[j] = true;
    }
    std::vector<size_t> sorted = sources;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> few;
    for (const size_t j : sorted) few.push_back(entries[j]);
    floorIndex.Assign(std::move(few));
    const auto floorPosition = [&sorted](size_t j) {
      return static_cast<int32_t>(std::lower_bound(sorted.begin(), sorted.end(), j) -
                                  sorted.begin());
    };
    for (int kind = 0; kind < kKinds; ++kind) {
      FastRandom rng(static_cast<uint64_t>(23 + kind));
      for (const size_t j : sources) {
        const std::string& e = entries[j];
        std::string text;
        if (kind == 0) {
          text = RandomPuzzle(rng, CountGivens(e));
        } else {
          const auto d = static_cast<uint8_t>(rng.Below(kDirectionCount));
          text = TransformSudoku(e, static_cast<int32_t>(rng.Below(9)), d);
        }
        queries[kind].push_back({text, static_cast<int32_t>(j)});
        floorQueries[kind].push_back({std::move(text), floorPosition(j)});
      }
    }
  }
  std::vector<std::string> entries;
  PuzzleIndex index;
  Queries queries;
  PuzzleIndex floorIndex;
  Queries floorQueries;
};

// One list per scale, made once for all the benchmarks.
const Scale& ScaleOf(int64_t n) {
  static std::map<int64_t, std::unique_ptr<Scale>> scales;
  std::unique_ptr<Scale>& s = scales[n];
  if (!s) s = std::make_unique<Scale>(static_cast<size_t>(n));
  return *s;
}

const char* KindLabel(int kind) {
  static const char* const kLabels[] = {"new puzzle", "variant of an entry", "edited entry"};
  return kLabels[kind];
}

// One lookup as the editor and the import ask it; whether it found an entry.
bool Found(const PuzzleIndex& list, const Query& q, int kind) {
  int32_t index = q.skip, givens = 0;
  const bool found = !list.NotInList(q.text, kind == 2, index, givens);
  benchmark::DoNotOptimize(index);
  return found;
}

// Every query of every kind; how many found an entry.
size_t LookUpAll(const PuzzleIndex& list, const Queries& queries) {
  size_t found = 0;
  for (int kind = 0; kind < kKinds; ++kind)
    for (const Query& q : queries[kind]) found += Found(list, q, kind);
  return found;
}

std::string LookupRow(int64_t n) {
  return "puzzle_index_lookup_" + std::to_string(n) + "_vs_lookup_at_" +
         std::to_string(kQueryCount);
}

// The lookups of all three kinds in the scale's list against the same lookups in the list of
// the 1,000 entries they concern, in rounds timed in turn. The median of the rounds' ratios of
// processor time (cpu_ratio) should be at most 1.5 at every scale: a lookup is a hash lookup and
// should not cost more in a longer list. (The plain scan is no floor for it: its work grows with
// the list, so a lookup that grew as well would still look fast against it.)
void BM_IndexLookupAgainstFewEntries(benchmark::State& state) {
  const int64_t n = state.range(0);
  const Scale& s = ScaleOf(n);
  std::vector<double> lookups, floors, lookupsCpu, floorsCpu;
  size_t found = 0, floorFound = 0;
  for (auto _ : state) {
    bench::TimedInTurn([&] { found = LookUpAll(s.index, s.queries); }, lookups, lookupsCpu,
                       [&] { floorFound = LookUpAll(s.floorIndex, s.floorQueries); }, floors,
                       floorsCpu);
  }
  const double perRound = kKinds * kQueryCount;
  state.counters["lookup_us"] = bench::Median(lookupsCpu) * 1e3 / perRound;
  state.counters["floor_us"] = bench::Median(floorsCpu) * 1e3 / perRound;
  state.counters["found_share"] = static_cast<double>(found) / perRound;
  state.counters["floor_found_share"] = static_cast<double>(floorFound) / perRound;
  state.counters["ratio"] = bench::MedianRatio(lookups, floors);
  const double cpuRatio = bench::MedianRatio(lookupsCpu, floorsCpu);
  state.counters["cpu_ratio"] = cpuRatio;
  bench::ReportRow(LookupRow(n), cpuRatio, 1.5);
}
BENCHMARK(BM_IndexLookupAgainstFewEntries)
    ->Arg(kScales[0])
    ->Arg(kScales[1])
    ->Iterations(31)
    ->Unit(benchmark::kMillisecond);

// One kind's lookups one at a time, for the figure per lookup.
void BM_IndexLookup(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const Scale& s = ScaleOf(state.range(1));
  const auto& queries = s.queries[kind];
  size_t i = 0, found = 0;
  for (auto _ : state) {
    found += Found(s.index, queries[i], kind);
    if (++i == queries.size()) i = 0;
  }
  state.SetLabel(KindLabel(kind));
  state.counters["found_share"] =
      static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IndexLookup)
    ->ArgsProduct({{0, 1, 2}, {kScales[0], kScales[1]}})
    ->Unit(benchmark::kMicrosecond);

// The plain scan, for comparison.
void BM_ScanLookup(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const Scale& s = ScaleOf(state.range(1));
  const auto& queries = s.queries[kind];
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = queries[i];
    int32_t index = q.skip, givens = 0;
    benchmark::DoNotOptimize(SudokuNotInList(q.text, &s.entries, kind == 2, index, givens));
    if (++i == queries.size()) i = 0;
  }
  state.SetLabel(KindLabel(kind));
}
BENCHMARK(BM_ScanLookup)
    ->ArgsProduct({{0, 1}, {kScales[0], kScales[1]}})
    ->Unit(benchmark::kMicrosecond);

// Building the index of the whole list, as the samples dialog and the import do once.
void BM_IndexBuild(benchmark::State& state) {
  const Scale& s = ScaleOf(state.range(0));
  for (auto _ : state) {
    PuzzleIndex list(s.entries);
    benchmark::DoNotOptimize(list.Size());
  }
}
BENCHMARK(BM_IndexBuild)->Arg(kScales[0])->Arg(kScales[1])->Unit(benchmark::kMillisecond);

// Keeping the index in step: replace an entry, delete the first entry (every later one moves
// up) and append it again.
void BM_IndexEdit(benchmark::State& state) {
  const Scale& s = ScaleOf(state.range(0));
  const size_t n = s.entries.size();
  PuzzleIndex list(s.entries);
  size_t i = 0;
  for (auto _ : state) {
    list.Replace(i % n, s.entries[(i + 1) % n]);
    std::string first = list[0];
    list.Erase(0);
    list.Append(std::move(first));
    ++i;
  }
}
BENCHMARK(BM_IndexEdit)->Arg(kScales[0])->Arg(kScales[1])->Unit(benchmark::kMicrosecond);

}  // namespace
