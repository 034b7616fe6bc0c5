// Hall-of-fame benchmarks with 10,000 stored tables (a player's own puzzles each played): the
// end of a rated game (read, insert, one store write) against its floor, one rewrite of the
// settings file with its sync, and the display's read of one table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "collection/halloffame/hall_of_fame.h"
#include "foundation/nb_registry.h"
#include "foundation/play/state_word.h"
#include "platform/file_io.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace nb;

constexpr int kTables = 10000;

class QuietHost : public HallOfFameHost {
 public:
  void PlaySolvedSound() override {}
  bool AskPlayerName(std::string& name) override {
    name = "Anna";
    return true;
  }
  void ShowHallOfFameDialog(const std::string&, const THallOfFameTable& t) override {
    benchmark::DoNotOptimize(t);
  }
  void SetHallOfFameEnabled(bool) override {}
  void ShowError(const std::exception&) override {}
};

struct Fixture {
  Fixture() {
    SettingsStore::SetProblemReporter([](const std::string&) {});
    THallOfFameTable t;
    for (int i = 0; i < 5; ++i)
      t.Entries[static_cast<size_t>(i)] = {"Player", static_cast<uint32_t>(60000 + i), 80};
    const std::vector<uint8_t> block = EncodeHallOfFame(t);
    SettingsStore::Transaction tx(store);
    for (int n = 1; n <= kTables; ++n)
      tx.WriteBinary(reg::kHallOfFameKey, std::to_string(n), block);
    tx.Commit();
  }
  test::TempDir dir;
  SettingsStore store{dir.Path() + "/registry.reg"};
  QuietHost host;
  HallOfFame hof{store, host};
};

// The end of a rated game and one rewrite of a file of the same bytes in the same folder (written,
// synced and renamed as the store does), measured alternately. The ratio should be at most 1.5.
void BM_EndOfGameAmong10000Tables(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Fixture f;
  constexpr uint16_t kRated = StateMask(StateBit::PuzzleLoaded) | StateMask(StateBit::Solved);
  const std::string floorPath = f.dir.Path() + "/floor.reg";
  std::vector<double> ends, floors;
  size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    n = n % kTables + 1;
    const auto t0 = Clock::now();
    f.hof.EndOfGame(FinishedGame{kRated, std::to_string(n), 50000, 70});
    const auto t1 = Clock::now();
    const std::string text =
        ReadWholeFile(f.store.FilePath(), size_t(1) << 30, FileErrorTexts::InOut);
    bytes = text.size();
    const auto t2 = Clock::now();
    if (ReplaceFile(floorPath, [&](const ChunkSink& sink) { sink(text.data(), text.size()); }) != 0)
      state.SkipWithError("the floor's rewrite failed");
    const auto t3 = Clock::now();
    ends.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    floors.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
  }
  state.counters["end_ms"] = bench::Median(ends);
  state.counters["rewrite_ms"] = bench::Median(floors);
  state.counters["ratio"] = bench::Median(ends) / bench::Median(floors);
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EndOfGameAmong10000Tables)->Iterations(21)->Unit(benchmark::kMillisecond);

void BM_ShowHallOfFameAmong10000Tables(benchmark::State& state) {
  Fixture f;
  int n = 0;
  for (auto _ : state) {
    n = n % kTables + 1;
    f.hof.ShowHallOfFame(std::to_string(n));
  }
}
BENCHMARK(BM_ShowHallOfFameAmong10000Tables)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
