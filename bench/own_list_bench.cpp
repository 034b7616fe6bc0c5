// The own-list import at the players' scale: a file of 10,000 new puzzles into an own list of
// 10,000, every line tested for duplicates and solved, into a list in memory and into the
// settings store; and the latter against its floor, the row with a target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

namespace {

using namespace nb;

constexpr size_t kListSize = 10000;
constexpr size_t kFileLines = 10000;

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

// The first kListSize puzzles as the own list of the store, in one transaction.
void StoreOwnList(SettingsStore& settings, const std::vector<std::string>& puzzles) {
  SettingsStore::Transaction t(settings);
  for (size_t i = 0; i < kListSize; ++i)
    t.WriteString(kSamplesKey, SampleValueName(static_cast<uint32_t>(i + 1)), puzzles[i]);
  t.Commit();
}

void BM_ImportOwnList(benchmark::State& state) {
  const auto puzzles = test::DistinctPuzzles(kListSize + kFileLines, 20240601);
  const std::vector<std::string> stored(puzzles.begin(), puzzles.begin() + kListSize);
  const std::vector<std::string> lines(puzzles.begin() + kListSize, puzzles.end());
  const std::string file =
      (std::filesystem::temp_directory_path() / "numbra-own-list-bench.txt").string();
  std::ofstream(file, std::ios::binary) << OwnListFileText(lines);

  GameState g;
  HeadlessPlatform platform(1);
  Engine engine(g, platform, nullptr);
  size_t added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MemoryStore store;
    store.values = stored;
    state.ResumeTiming();
    const auto report = ImportOwnSudokus(file, {}, store, engine);
    added = report ? report->Count : 0;
  }
  state.counters["added"] = static_cast<double>(added);
  std::remove(file.c_str());
}
BENCHMARK(BM_ImportOwnList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same into the settings store's "Samples" key: one transaction reads the list and writes
// the additions in one go.
void BM_ImportOwnListIntoSettings(benchmark::State& state) {
  const auto puzzles = test::DistinctPuzzles(kListSize + kFileLines, 20240601);
  const std::vector<std::string> lines(puzzles.begin() + kListSize, puzzles.end());
  const auto dir = std::filesystem::temp_directory_path() / "numbra-own-list-settings-bench";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "list.txt").string();
  std::ofstream(file, std::ios::binary) << OwnListFileText(lines);
  const std::string storeFile = (dir / "registry.reg").string();

  GameState g;
  HeadlessPlatform platform(1);
  Engine engine(g, platform, nullptr);
  size_t added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(storeFile);
    SettingsStore settings(storeFile);
    StoreOwnList(settings, puzzles);
    state.ResumeTiming();
    SettingsOwnPuzzleStore store(settings);
    const auto report = ImportOwnSudokus(file, {}, store, engine);
    added = report ? report->Count : 0;
  }
  state.counters["added"] = static_cast<double>(added);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ImportOwnListIntoSettings)->Unit(benchmark::kMillisecond)->Iterations(3);

// A fresh settings file holding the first kListSize puzzles as the own list, and a store that
// has read it, as the game's store has at start-up.
std::unique_ptr<SettingsStore> StoreWithOwnList(const std::string& storeFile,
                                                const std::vector<std::string>& puzzles) {
  std::filesystem::remove(storeFile);
  {
    SettingsStore writer(storeFile);
    StoreOwnList(writer, puzzles);
  }
  auto settings = std::make_unique<SettingsStore>(storeFile);
  benchmark::DoNotOptimize(settings->KeyExists(kSamplesKey));
  return settings;
}

// The import into the settings store against its floor, measured in the same run, in turn
// first and second: the same import into a list held in memory (every line solved and looked
// up) plus one write of the settings file it ends with. The median of the rounds' ratios of
// processor time (cpu_ratio; the waits for the disk left out of both, the steadier figure on a
// loaded machine) should be at most 1.5; ratio is the same in wall-clock time.
void BM_ImportIntoSettingsAgainstTheFloor(benchmark::State& state) {
  const auto puzzles = test::DistinctPuzzles(kListSize + kFileLines, 20240601);
  const std::vector<std::string> stored(puzzles.begin(), puzzles.begin() + kListSize);
  const std::vector<std::string> lines(puzzles.begin() + kListSize, puzzles.end());
  const auto dir = std::filesystem::temp_directory_path() / "numbra-own-list-floor-bench";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "list.txt").string();
  std::ofstream(file, std::ios::binary) << OwnListFileText(lines);
  const std::string storeFile = (dir / "registry.reg").string();
  const std::string floorFile = (dir / "floor.reg").string();

  GameState g;
  HeadlessPlatform platform(1);
  Engine engine(g, platform, nullptr);
  // One import untimed: the settings file it ends with is what the floor writes.
  std::string endText;
  {
    auto settings = StoreWithOwnList(storeFile, puzzles);
    SettingsOwnPuzzleStore store(*settings);
    benchmark::DoNotOptimize(ImportOwnSudokus(file, {}, store, engine));
    std::ifstream in(storeFile, std::ios::binary);
    endText.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<double> imports, floors, importsCpu, floorsCpu;
  for (auto _ : state) {
    auto settings = StoreWithOwnList(storeFile, puzzles);
    const auto import = [&] {
      SettingsOwnPuzzleStore store(*settings);
      benchmark::DoNotOptimize(ImportOwnSudokus(file, {}, store, engine));
    };
    const auto floor = [&] {
      MemoryStore store;
      store.values = stored;
      benchmark::DoNotOptimize(ImportOwnSudokus(file, {}, store, engine));
      if (ReplaceFile(floorFile,
                      [&](const ChunkSink& sink) { sink(endText.data(), endText.size()); }) != 0)
        std::abort();
    };
    bench::TimedInTurn(import, imports, importsCpu, floor, floors, floorsCpu);
  }
  state.counters["import_ms"] = bench::Median(imports);
  state.counters["floor_ms"] = bench::Median(floors);
  state.counters["ratio"] = bench::MedianRatio(imports, floors);
  state.counters["cpu_ratio"] = bench::MedianRatio(importsCpu, floorsCpu);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ImportIntoSettingsAgainstTheFloor)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

int main(int argc, char** argv) {
  return nb::bench::RunWithRows(argc, argv,
                                {{"BM_ImportIntoSettingsAgainstTheFloor", "cpu_ratio",
                                  "own_list_import_into_settings", 1.5}});
}
