// Hall-of-fame benchmarks with 10,000 stored tables (a player's own puzzles each played): the
// end of a rated game (read, insert, one store write) and the display's read of one table.
#include <benchmark/benchmark.h>

#include <string>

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

void BM_EndOfGameAmong10000Tables(benchmark::State& state) {
  Fixture f;
  constexpr uint16_t kRated = StateMask(StateBit::PuzzleLoaded) | StateMask(StateBit::Solved);
  int n = 0;
  for (auto _ : state) {
    n = n % kTables + 1;
    f.hof.EndOfGame(FinishedGame{kRated, std::to_string(n), 50000, 70});
  }
}
BENCHMARK(BM_EndOfGameAmong10000Tables)->Unit(benchmark::kMillisecond);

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
