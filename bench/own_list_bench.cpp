// The own-list import at the players' scales: a file of N new puzzles into an own list of N, for
// N = 10,000 and 30,000, every line tested for duplicates and solved, into a list in memory and
// into the settings store; and the latter against its floor, one row with a target per scale.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_rows.h"
#include "bench/bench_support.h"
#include "collection/own_list.h"
#include "collection/own_puzzle_settings.h"
#include "engine/engine.h"
#include "engine/game_state.h"
#include "engine/headless_platform.h"
#include "foundation/nb_registry.h"
#include "foundation/texts.h"
#include "platform/atomic_file.h"
#include "platform/file_io.h"
#include "platform/registry_text.h"
#include "platform/settings_store.h"
#include "tests/support/puzzle_variety.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace nb;

// The own list's sizes; the file holds as many new lines as the list holds puzzles.
constexpr size_t kScales[] = {10000, 30000};

class MemoryStore : public OwnPuzzleStore {
 public:
  std::optional<StoredOwnPuzzles> ReadOwnPuzzles() override {
    return StoredOwnPuzzles{values, static_cast<uint32_t>(values.size() + 1)};
  }
  void AppendOwnPuzzles(uint32_t, const std::vector<std::string>& puzzles) override {
    values.insert(values.end(), puzzles.begin(), puzzles.end());
  }
  std::vector<std::string> values;
};

// A scale's puzzles: the own list and the list file of as many new lines, in a folder of its
// own that also holds the settings files the benchmarks write.
struct Scale {
  explicit Scale(size_t n) {
    std::vector<std::string> puzzles = test::DistinctPuzzles(2 * n, 20240601);
    lines.assign(puzzles.begin() + static_cast<std::ptrdiff_t>(n), puzzles.end());
    puzzles.resize(n);
    stored = std::move(puzzles);
    std::ofstream(listFile, std::ios::binary) << OwnListFileText(lines);
  }
  test::TempDir dir{"numbra-own-list-bench"};
  std::vector<std::string> stored, lines;
  std::string listFile = dir.Path() + "/list.txt";
  std::string storeFile = dir.Path() + "/registry.reg";
  std::string floorFile = dir.Path() + "/floor.reg";
};

// One set of puzzles per scale, made once for all the benchmarks.
const Scale& ScaleOf(benchmark::State& state) {
  static std::map<size_t, std::unique_ptr<Scale>> scales;
  std::unique_ptr<Scale>& s = scales[static_cast<size_t>(state.range(0))];
  if (!s) s = std::make_unique<Scale>(static_cast<size_t>(state.range(0)));
  return *s;
}

// The scale's own list as the list of the store, in one transaction.
void StoreOwnList(SettingsStore& settings, const std::vector<std::string>& stored) {
  SettingsStore::Transaction t(settings);
  for (size_t i = 0; i < stored.size(); ++i)
    t.WriteString(kSamplesKey, SampleValueName(static_cast<uint32_t>(i + 1)), stored[i]);
  t.Commit();
}

// A fresh settings file holding the own list, and a store that has read it, as the game's store
// has at start-up.
std::unique_ptr<SettingsStore> StoreWithOwnList(const Scale& s) {
  std::filesystem::remove(s.storeFile);
  {
    SettingsStore writer(s.storeFile);
    StoreOwnList(writer, s.stored);
  }
  auto settings = std::make_unique<SettingsStore>(s.storeFile);
  benchmark::DoNotOptimize(settings->KeyExists(kSamplesKey));
  return settings;
}

void BM_ImportOwnList(benchmark::State& state) {
  const Scale& s = ScaleOf(state);
  GameState g;
  HeadlessPlatform platform(1);
  Engine engine(g, platform, nullptr);
  size_t added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MemoryStore store;
    store.values = s.stored;
    state.ResumeTiming();
    const auto report = ImportOwnSudokus(s.listFile, {}, store, engine);
    added = report ? report->Count : 0;
  }
  state.counters["added"] = static_cast<double>(added);
}
BENCHMARK(BM_ImportOwnList)
    ->Arg(kScales[0])
    ->Arg(kScales[1])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same into the settings store's "Samples" key: one transaction reads the list and writes
// the additions in one go.
void BM_ImportOwnListIntoSettings(benchmark::State& state) {
  const Scale& s = ScaleOf(state);
  GameState g;
  HeadlessPlatform platform(1);
  Engine engine(g, platform, nullptr);
  size_t added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(s.storeFile);
    SettingsStore settings(s.storeFile);
    StoreOwnList(settings, s.stored);
    state.ResumeTiming();
    SettingsOwnPuzzleStore store(settings);
    const auto report = ImportOwnSudokus(s.listFile, {}, store, engine);
    added = report ? report->Count : 0;
  }
  state.counters["added"] = static_cast<double>(added);
}
BENCHMARK(BM_ImportOwnListIntoSettings)
    ->Arg(kScales[0])
    ->Arg(kScales[1])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The import into the settings store against its floor, measured in the same run, in turn
// first and second: the same import into a list held in memory (every line solved and looked
// up) plus one write of the settings file it ends with. The median of the rounds' ratios of
// processor time (cpu_ratio; the waits for the disk left out of both, the steadier figure on a
// loaded machine) should be at most 1.5 at every scale; ratio is the same in wall-clock time.
void BM_ImportIntoSettingsAgainstTheFloor(benchmark::State& state) {
  const Scale& s = ScaleOf(state);
  GameState g;
  HeadlessPlatform platform(1);
  Engine engine(g, platform, nullptr);
  // One import untimed: the settings file it ends with is what the floor writes.
  std::string endText;
  {
    auto settings = StoreWithOwnList(s);
    SettingsOwnPuzzleStore store(*settings);
    benchmark::DoNotOptimize(ImportOwnSudokus(s.listFile, {}, store, engine));
    std::ifstream in(s.storeFile, std::ios::binary);
    endText.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<double> imports, floors, importsCpu, floorsCpu;
  for (auto _ : state) {
    auto settings = StoreWithOwnList(s);
    const auto import = [&] {
      SettingsOwnPuzzleStore store(*settings);
      benchmark::DoNotOptimize(ImportOwnSudokus(s.listFile, {}, store, engine));
    };
    const auto floor = [&] {
      MemoryStore store;
      store.values = s.stored;
      benchmark::DoNotOptimize(ImportOwnSudokus(s.listFile, {}, store, engine));
      if (ReplaceFile(s.floorFile,
                      [&](const ChunkSink& sink) { sink(endText.data(), endText.size()); }) != 0)
        std::abort();
    };
    bench::TimedInTurn(import, imports, importsCpu, floor, floors, floorsCpu);
  }
  state.counters["import_ms"] = bench::Median(imports);
  state.counters["floor_ms"] = bench::Median(floors);
  state.counters["ratio"] = bench::MedianRatio(imports, floors);
  state.counters["cpu_ratio"] = bench::MedianRatio(importsCpu, floorsCpu);
}
BENCHMARK(BM_ImportIntoSettingsAgainstTheFloor)
    ->Arg(kScales[0])
    ->Arg(kScales[1])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

}  // namespace

// The row at 10,000 keeps the name it had before the list was measured at more scales.
int main(int argc, char** argv) {
  std::vector<nb::bench::CounterRow> rows;
  for (const size_t n : kScales)
    rows.push_back({"BM_ImportIntoSettingsAgainstTheFloor/" + std::to_string(n), "cpu_ratio",
                    n == kScales[0] ? std::string("own_list_import_into_settings")
                                    : "own_list_import_into_settings_" + std::to_string(n),
                    1.5});
  return nb::bench::RunWithRows(argc, argv, rows);
}
