// Hall-of-fame benchmarks with 10,000 stored tables (a player's own puzzles each played): the
// end of a rated game (read, insert, one store write) against its floor, one table written to a
// store of 10 tables, and the display's read of one table.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_rows.h"
#include "bench/bench_support.h"
#include "collection/halloffame/hall_of_fame.h"
#include "foundation/nb_registry.h"
#include "foundation/play/state_word.h"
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

THallOfFameTable SomeTable(int round) {
  THallOfFameTable t;
  for (int i = 0; i < 5; ++i)
    t.Entries[static_cast<size_t>(i)] = {"Player", static_cast<uint32_t>(60000 + i + round), 80};
  return t;
}

// A store holding tables hall-of-fame tables.
struct Fixture {
  explicit Fixture(int tables = kTables) {
    SettingsStore::SetProblemReporter([](const std::string&) {});
    const std::vector<uint8_t> block = EncodeHallOfFame(SomeTable(0));
    SettingsStore::Transaction tx(store);
    for (int n = 1; n <= tables; ++n) tx.WriteBinary(reg::kHallOfFameKey, std::to_string(n), block);
    tx.Commit();
  }
  test::TempDir dir;
  SettingsStore store{dir.Path() + "/registry.reg"};
  QuietHost host;
  HallOfFame hof{store, host};
};

// The end of a rated game among 10,000 tables against its floor, one table of 240 bytes written
// to a store of 10 tables, measured in turn in the same run. The ratio should be at most 1.5.
void BM_EndOfGameAmong10000Tables(benchmark::State& state) {
  Fixture f;
  Fixture small(10);
  constexpr uint16_t kRated = StateMask(StateBit::PuzzleLoaded) | StateMask(StateBit::Solved);
  std::vector<double> ends, floors, endsCpu, floorsCpu;
  int n = 0;
  for (auto _ : state) {
    n = n % kTables + 1;
    const std::vector<uint8_t> table = EncodeHallOfFame(SomeTable(n));
    bench::TimedInTurn(
        [&] {
          f.hof.EndOfGame(FinishedGame{kRated, std::to_string(n), 50000, 70});
        },
        ends, endsCpu,
        [&] { small.store.WriteBinary(reg::kHallOfFameKey, std::to_string(n % 10 + 1), table); },
        floors, floorsCpu);
  }
  const double ratio = bench::Median(ends) / bench::Median(floors);
  state.counters["end_ms"] = bench::Median(ends);
  state.counters["floor_ms"] = bench::Median(floors);
  state.counters["ratio"] = ratio;
  state.counters["cpu_ratio"] = bench::Median(endsCpu) / bench::Median(floorsCpu);
  bench::ReportRow("hall_of_fame_end_of_game_10000_vs_one_write_at_10", ratio, 1.5);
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
