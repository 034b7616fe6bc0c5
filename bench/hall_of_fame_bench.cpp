// Hall-of-fame benchmarks with 10,000 and 30,000 stored tables (a player's own puzzles each
// played), each against the same work at 10 tables measured in turn in the same run: the end of
// a rated game (read, insert, one store write) against one table written to a store of 10
// tables, and the display's read of one table against the same display at 10 tables.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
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

// The scales a player's collection reaches, and the store the floors run against.
constexpr int kScales[] = {10000, 30000};
constexpr int kSmall = 10;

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
  explicit Fixture(int tables) : tables(tables) {
    SettingsStore::SetProblemReporter([](const std::string&) {});
    const std::vector<uint8_t> block = EncodeHallOfFame(SomeTable(0));
    SettingsStore::Transaction tx(store);
    for (int n = 1; n <= tables; ++n) tx.WriteBinary(reg::kHallOfFameKey, std::to_string(n), block);
    tx.Commit();
  }
  int tables;
  test::TempDir dir;
  SettingsStore store{dir.Path() + "/registry.reg"};
  QuietHost host;
  HallOfFame hof{store, host};
};

// One store per scale, built once for all the benchmarks that use it.
Fixture& StoreWith(int tables) {
  static std::map<int, std::unique_ptr<Fixture>> stores;
  std::unique_ptr<Fixture>& f = stores[tables];
  if (!f) f = std::make_unique<Fixture>(tables);
  return *f;
}

std::string EndOfGameRow(int tables) {
  return "hall_of_fame_end_of_game_" + std::to_string(tables) + "_vs_one_write_at_10";
}
std::string DisplayRow(int tables) {
  return "hall_of_fame_display_" + std::to_string(tables) + "_vs_display_at_10";
}

// The end of a rated game among the scale's tables against its floor, one table of 240 bytes
// written to a store of 10 tables, measured in turn in the same run. The ratio should be at most
// 1.5 at every scale: a write costs what it changes.
void BM_EndOfGameAmongTables(benchmark::State& state) {
  Fixture& f = StoreWith(static_cast<int>(state.range(0)));
  Fixture& small = StoreWith(kSmall);
  constexpr uint16_t kRated = StateMask(StateBit::PuzzleLoaded) | StateMask(StateBit::Solved);
  std::vector<double> ends, floors, endsCpu, floorsCpu;
  int n = 0;
  for (auto _ : state) {
    n = n % f.tables + 1;
    const std::vector<uint8_t> table = EncodeHallOfFame(SomeTable(n));
    bench::TimedInTurn(
        [&] {
          f.hof.EndOfGame(FinishedGame{kRated, std::to_string(n), 50000, 70});
        },
        ends, endsCpu,
        [&] {
          small.store.WriteBinary(reg::kHallOfFameKey, std::to_string(n % kSmall + 1), table);
        },
        floors, floorsCpu);
  }
  state.counters["end_ms"] = bench::Median(ends);
  state.counters["floor_ms"] = bench::Median(floors);
  state.counters["ratio"] = bench::Median(ends) / bench::Median(floors);
  state.counters["cpu_ratio"] = bench::Median(endsCpu) / bench::Median(floorsCpu);
}
BENCHMARK(BM_EndOfGameAmongTables)
    ->Arg(kScales[0])
    ->Arg(kScales[1])
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

// The display of one table among the scale's tables against the same display in a store of 10
// tables, in rounds of displays timed in turn. A read should not cost more with more tables
// beside it: at most 1.5 at every scale.
void BM_ShowHallOfFameAmongTables(benchmark::State& state) {
  constexpr int kShowsPerRound = 200;
  Fixture& f = StoreWith(static_cast<int>(state.range(0)));
  Fixture& small = StoreWith(kSmall);
  std::vector<double> shows, floors, showsCpu, floorsCpu;
  int n = 0;
  for (auto _ : state) {
    bench::TimedInTurn(
        [&] {
          for (int i = 0; i < kShowsPerRound; ++i) f.hof.ShowHallOfFame(std::to_string(n + i + 1));
        },
        shows, showsCpu,
        [&] {
          for (int i = 0; i < kShowsPerRound; ++i)
            small.hof.ShowHallOfFame(std::to_string((n + i) % kSmall + 1));
        },
        floors, floorsCpu);
    n = (n + kShowsPerRound) % f.tables;
  }
  state.counters["show_us"] = bench::Median(shows) * 1e3 / kShowsPerRound;
  state.counters["floor_us"] = bench::Median(floors) * 1e3 / kShowsPerRound;
  state.counters["ratio"] = bench::MedianRatio(shows, floors);
  state.counters["cpu_ratio"] = bench::MedianRatio(showsCpu, floorsCpu);
}
BENCHMARK(BM_ShowHallOfFameAmongTables)
    ->Arg(kScales[0])
    ->Arg(kScales[1])
    ->Iterations(51)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<nb::bench::CounterRow> rows;
  for (const int tables : kScales)
    rows.push_back(
        {"BM_EndOfGameAmongTables/" + std::to_string(tables), "ratio", EndOfGameRow(tables), 1.5});
  for (const int tables : kScales)
    rows.push_back({"BM_ShowHallOfFameAmongTables/" + std::to_string(tables), "ratio",
                    DisplayRow(tables), 1.5});
  return nb::bench::RunWithRows(argc, argv, rows);
}
