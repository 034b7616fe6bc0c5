// Settings store benchmarks at the scale of a player's collection: N own puzzles under "Samples"
// and as many hall-of-fame tables (26 MB of settings file at N = 30,000).
//  - One value written at N = 10, 1,000, 10,000 and 30,000 against the same write at 10 entries,
//    measured in turn in the same run: the curve with each ratio (at most 2) and the bytes handed
//    to the disk per write (at most 64 KiB).
//  - At 30,000: the speed slider dragged over its whole range (at most 100 ms of writes in all,
//    every step answered within a frame), the end of a run against the end of a run at 10
//    entries (at most 1.5), a save point against the same at 10 entries (at most 2), and a value
//    written as it is already stored (no byte written).
//  - At 10,000 own puzzles: reading them all against a read and parse of the file, writing them
//    all in one transaction, one read, and the parse alone at 10,000 and 20,000 values.
// The stores live below $TMPDIR (default /tmp), so every write pays a real fsync there.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_rows.h"
#include "bench/bench_support.h"
#include "foundation/nb_registry.h"
#include "foundation/option_writes.h"
#include "platform/file_write_calls.h"
#include "platform/registry_text.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace nb;

constexpr const char* kSamplesKey = "\\Software\\Kelvora\\Sudoku\\2.0\\Samples";
constexpr const char* kHallKey = "\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame";
constexpr const char* kSettingsKey = "\\Software\\Kelvora\\Sudoku\\2.0";
constexpr double kKiB = 1024;

std::string PuzzleText(int i) {
  std::string s(81, '0');
  for (int j = 0; j < 81; j += 3) s[j] = static_cast<char>('1' + (i + j) % 9);
  return s;
}

std::string SampleName(int i) {
  return "Sudoku " + std::to_string(i);
}

// A store file with the game's values, count own puzzles and, with tables, as many 240-byte
// hall-of-fame tables.
std::string SettingsText(int count, bool tables) {
  RegTree t;
  RegTree::KeyId key = t.Create(kSettingsKey);
  t.SetValue(key, "Velocity", RegValue::Integer(3));
  t.SetValue(key, "LastSkinDLL", RegValue::String("NbSkinNacht.dll"));
  t.SetValue(key, "Memory", RegValue::Binary(std::vector<uint8_t>(1872, 7)));
  t.SetValue(key, "SaveLastGame", RegValue::Binary(std::vector<uint8_t>(220, 2)));
  for (const char* name : {"MainWndPosX", "MainWndPosY", "StateWndPosX", "StateWndPosY",
                           "OffsStateWndX", "OffsStateWndY"})
    t.SetValue(key, name, RegValue::Integer(100));
  RegTree::KeyId samples = t.Create(kSamplesKey);
  for (int i = 1; i <= count; ++i)
    t.SetValue(samples, SampleName(i), RegValue::String(PuzzleText(i)));
  if (tables) {
    RegTree::KeyId hall = t.Create(kHallKey);
    for (int i = 1; i <= count; ++i) {
      std::vector<uint8_t> table(240);
      for (size_t b = 0; b < table.size(); ++b) table[b] = static_cast<uint8_t>(i * 7 + b);
      t.SetValue(hall, std::to_string(80 + i), RegValue::Binary(std::move(table)));
    }
  }
  std::string text;
  WriteRegistryText(t, text, size_t(1) << 30);
  return text;
}

class StoreFolder {
 public:
  explicit StoreFolder(int count, bool tables = false) : path_(dir_.Path() + "/registry.reg") {
    const std::string text = SettingsText(count, tables);
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    bytes_ = text.size();
  }
  const std::string& Path() const { return path_; }
  size_t Bytes() const { return bytes_; }

 private:
  nb::test::TempDir dir_{"numbra-bench"};
  std::string path_;
  size_t bytes_ = 0;
};

// ---- The bytes handed to the disk ----------------------------------------------------------

std::atomic<size_t> gWritten{0};
ssize_t CountingWrite(int fd, const void* data, size_t size) {
  const ssize_t n = SystemFileWriteCalls().Write(fd, data, size);
  if (n > 0) gWritten += static_cast<size_t>(n);
  return n;
}

// Counts what the writer hands to the disk while it lives.
struct ByteCounter {
  ByteCounter() { CurrentFileWriteCalls().Write = CountingWrite; }
  ~ByteCounter() { CurrentFileWriteCalls() = SystemFileWriteCalls(); }
  size_t Take() { return gWritten.exchange(0); }
};

// A store at a scale, read once as the game reads it at start.
struct Scale {
  explicit Scale(int count) : folder(count, true), store(folder.Path()), registry(store) {
    (void)registry.ReadRegInteger(reg::kVelocity);
  }
  StoreFolder folder;
  SettingsStore store;
  NbRegistry registry;
};

// ---- One value along the curve ---------------------------------------------------------------

// One value written with N own puzzles and N tables, and the same write with 10, in turn.
void BM_OneValueWrite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SettingsStore::SetProblemReporter([](const std::string&) {});
  Scale big(n), small(10);
  ByteCounter counter;
  std::vector<double> bigs, smalls, bigsCpu, smallsCpu, bytes;
  int32_t v = 0;
  for (auto _ : state) {
    ++v;
    const auto write = [&] {
      big.registry.WriteRegInteger(reg::kVelocity.Name, v % 26);
      bytes.push_back(static_cast<double>(counter.Take()));
    };
    const auto floor = [&] {
      small.registry.WriteRegInteger(reg::kVelocity.Name, v % 26);
      (void)counter.Take();
    };
    nb::bench::TimedInTurn(write, bigs, bigsCpu, floor, smalls, smallsCpu);
  }
  const double ratio = nb::bench::Median(bigs) / nb::bench::Median(smalls);
  const double written = *std::max_element(bytes.begin(), bytes.end());
  state.counters["write_ms"] = nb::bench::Median(bigs);
  state.counters["write_10_ms"] = nb::bench::Median(smalls);
  state.counters["ratio"] = ratio;
  state.counters["bytes_per_write"] = nb::bench::Median(bytes);
  state.counters["file_bytes"] = static_cast<double>(big.folder.Bytes());
  std::printf(
      "curve %6d own puzzles + %6d tables (%5.1f MB): one value %.3f ms, at 10 entries %.3f ms, "
      "ratio %.2f, at most %.0f bytes a write\n",
      n, n, static_cast<double>(big.folder.Bytes()) / 1e6, nb::bench::Median(bigs),
      nb::bench::Median(smalls), ratio, written);
  nb::bench::ReportRow("settings_value_write_" + std::to_string(n) + "_vs_10", ratio, 2.0);
  nb::bench::ReportRow("settings_value_write_bytes_" + std::to_string(n), written / kKiB, 64,
                       nb::bench::Bound::AtMost, " KiB");
}
BENCHMARK(BM_OneValueWrite)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Iterations(41)
    ->Unit(benchmark::kMillisecond);

// ---- At 30,000 --------------------------------------------------------------------------------

Scale& At30000() {
  static Scale scale(30000);
  return scale;
}

// The speed slider dragged from one end to the other and back, as the options window hands it
// over: every step applies at once, the position is stored when the drag ends.
void BM_SliderDragAt30000(benchmark::State& state) {
  SettingsStore::SetProblemReporter([](const std::string&) {});
  Scale& s = At30000();
  OptionSettings options;
  uint32_t applied = 0;
  OptionTargets targets;
  targets.StepDelay = [&applied](int32_t, uint32_t delayMs) { applied = delayMs; };
  OptionWrites writes(options, s.registry, std::move(targets), [](const std::exception&) {});
  writes.SetStoring(true);
  ByteCounter counter;
  std::vector<double> drags, steps;
  size_t written = 0;
  int round = 0;
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    writes.BeginVelocityDrag();
    for (int32_t i = kVelocityMin; i <= kVelocityMax; ++i) {
      const int32_t p = round % 2 == 0 ? i : kVelocityMax - i;
      const auto t0 = Clock::now();
      writes.WriteVelocity(p);
      steps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    writes.EndVelocityDrag();
    drags.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    written = std::max(written, counter.Take());
    ++round;
  }
  benchmark::DoNotOptimize(applied);
  const double slowestStep = *std::max_element(steps.begin(), steps.end());
  state.counters["drag_ms"] = nb::bench::Median(drags);
  state.counters["slowest_step_ms"] = slowestStep;
  state.counters["bytes"] = static_cast<double>(written);
  nb::bench::ReportRow("slider_drag_30000_ms", nb::bench::Median(drags), 100,
                       nb::bench::Bound::AtMost, " ms");
  nb::bench::ReportRow("slider_step_30000_slowest_ms", slowestStep, 16, nb::bench::Bound::AtMost,
                       " ms");
}
BENCHMARK(BM_SliderDragAt30000)->Iterations(9)->Unit(benchmark::kMillisecond);

// What the end of a run writes, in the order the game writes it and in one batch: the last game
// when the main window closes, then the status window's and the main window's positions as the
// windows are destroyed.
void EndOfRun(NbRegistry& r, int round) {
  r.BeginBatch();
  std::vector<uint8_t> game(reg::kSaveLastGameSize, static_cast<uint8_t>(round));
  r.WriteRegBinary(reg::kSaveLastGame, game);
  r.WriteRegInteger(reg::kStateWndPosX, 100 + round % 50);
  r.WriteRegInteger(reg::kStateWndPosY, 200 + round % 50);
  r.WriteRegInteger(reg::kOffsStateWndX.Name, round % 7);
  r.WriteRegInteger(reg::kOffsStateWndY.Name, 400 + round % 7);
  r.WriteRegInteger(reg::kMainWndPosX, 100 + round % 50);
  r.WriteRegInteger(reg::kMainWndPosY, 100 + round % 30);
  r.CommitBatch();
}

void BM_EndOfRunAt30000VsAt10(benchmark::State& state) {
  SettingsStore::SetProblemReporter([](const std::string&) {});
  Scale& big = At30000();
  Scale small(10);
  std::vector<double> bigs, smalls, bigsCpu, smallsCpu;
  int round = 0;
  for (auto _ : state) {
    ++round;
    nb::bench::TimedInTurn([&] { EndOfRun(big.registry, round); }, bigs, bigsCpu,
                           [&] { EndOfRun(small.registry, round); }, smalls, smallsCpu);
  }
  const double ratio = nb::bench::Median(bigs) / nb::bench::Median(smalls);
  state.counters["quit_ms"] = nb::bench::Median(bigs);
  state.counters["quit_10_ms"] = nb::bench::Median(smalls);
  state.counters["ratio"] = ratio;
  nb::bench::ReportRow("quit_30000_vs_10", ratio, 1.5);
}
BENCHMARK(BM_EndOfRunAt30000VsAt10)->Iterations(21)->Unit(benchmark::kMillisecond);

// A save point stored: the nine save points, 1872 bytes, written again.
void BM_SavePointAt30000VsAt10(benchmark::State& state) {
  SettingsStore::SetProblemReporter([](const std::string&) {});
  Scale& big = At30000();
  Scale small(10);
  std::vector<double> bigs, smalls, bigsCpu, smallsCpu;
  int round = 0;
  for (auto _ : state) {
    std::vector<uint8_t> memory(reg::kMemorySize, static_cast<uint8_t>(++round));
    nb::bench::TimedInTurn([&] { big.registry.WriteRegBinary(reg::kMemory, memory); }, bigs,
                           bigsCpu, [&] { small.registry.WriteRegBinary(reg::kMemory, memory); },
                           smalls, smallsCpu);
  }
  const double ratio = nb::bench::Median(bigs) / nb::bench::Median(smalls);
  state.counters["save_point_ms"] = nb::bench::Median(bigs);
  state.counters["save_point_10_ms"] = nb::bench::Median(smalls);
  state.counters["ratio"] = ratio;
  nb::bench::ReportRow("save_point_30000_vs_10", ratio, 2.0);
}
BENCHMARK(BM_SavePointAt30000VsAt10)->Iterations(21)->Unit(benchmark::kMillisecond);

// A value written as it is stored (the options at start, the positions of a window that did not
// move) hands nothing to the disk.
void BM_StoredValueAt30000(benchmark::State& state) {
  SettingsStore::SetProblemReporter([](const std::string&) {});
  Scale& s = At30000();
  s.registry.WriteRegInteger(reg::kMainWndPosX, 321);
  ByteCounter counter;
  size_t written = 0;
  for (auto _ : state) {
    s.registry.WriteRegInteger(reg::kMainWndPosX, 321);
    written += counter.Take();
  }
  state.counters["bytes"] = static_cast<double>(written);
  nb::bench::ReportRow("settings_stored_value_30000_bytes", static_cast<double>(written), 0,
                       nb::bench::Bound::AtMost, " bytes");
}
BENCHMARK(BM_StoredValueAt30000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// ---- At 10,000 own puzzles ----------------------------------------------------------------

// A fresh store each time, so the first read pays the parse, as the samples dialog's would.
void BM_ReadAll10000Values(benchmark::State& state) {
  StoreFolder folder(10000);
  for (auto _ : state) {
    SettingsStore store(folder.Path());
    size_t total = 0;
    for (int i = 1; i <= 10000; ++i) total += store.ReadString(kSamplesKey, SampleName(i))->size();
    benchmark::DoNotOptimize(total);
  }
  state.counters["file_bytes"] = static_cast<double>(folder.Bytes());
}
BENCHMARK(BM_ReadAll10000Values)->Unit(benchmark::kMillisecond);

// The 10,000 reads one by one against two floors, measured alternately in the same run: one
// file check (stat) per read plus one read and parse of the file (ratio, at most 1.5), and the
// least any store must do, one read and one scan of the file (ratio_read_scan).
void BM_ReadAll10000ValuesAgainstTheFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  StoreFolder folder(10000);
  std::vector<double> reads, floors, scans;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      SettingsStore store(folder.Path());
      size_t total = 0;
      for (int i = 1; i <= 10000; ++i)
        total += store.ReadString(kSamplesKey, SampleName(i))->size();
      benchmark::DoNotOptimize(total);
    }
    const auto t1 = Clock::now();
    {
      std::ifstream in(folder.Path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      RegTree t;
      benchmark::DoNotOptimize(ParseRegistryText(text.str(), t).Ok());
      struct stat st {};
      for (int i = 1; i <= 10000; ++i) benchmark::DoNotOptimize(::stat(folder.Path().c_str(), &st));
    }
    const auto t2 = Clock::now();
    {
      std::ifstream in(folder.Path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string bytes = text.str();
      benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\n'));
    }
    const auto t3 = Clock::now();
    reads.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    floors.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    scans.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
  }
  state.counters["reads_ms"] = bench::Median(reads);
  state.counters["floor_ms"] = bench::Median(floors);
  state.counters["ratio"] = bench::Median(reads) / bench::Median(floors);
  state.counters["read_scan_ms"] = bench::Median(scans);
  state.counters["ratio_read_scan"] = bench::Median(reads) / bench::Median(scans);
  nb::bench::ReportRow("settings_read_10000_vs_parse", bench::Median(reads) / bench::Median(floors),
                       1.5);
}
BENCHMARK(BM_ReadAll10000ValuesAgainstTheFloor)->Iterations(15)->Unit(benchmark::kMillisecond);

// The same inside a transaction: one check of the file for the whole list.
void BM_ReadAll10000ValuesInATransaction(benchmark::State& state) {
  StoreFolder folder(10000);
  for (auto _ : state) {
    SettingsStore store(folder.Path());
    SettingsStore::Transaction t(store);
    size_t total = 0;
    for (int i = 1; i <= 10000; ++i) total += t.ReadString(kSamplesKey, SampleName(i))->size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReadAll10000ValuesInATransaction)->Unit(benchmark::kMillisecond);

// The own-puzzle list as the samples dialog stores it: the key deleted, every value written.
void BM_TransactionWriting10000Values(benchmark::State& state) {
  StoreFolder folder(10000);
  SettingsStore store(folder.Path());
  int round = 0;
  for (auto _ : state) {
    SettingsStore::Transaction t(store);
    t.DeleteKey(kSamplesKey);
    for (int i = 1; i <= 10000; ++i)
      t.WriteString(kSamplesKey, SampleName(i), PuzzleText(i + round));
    t.Commit();
    ++round;
  }
}
BENCHMARK(BM_TransactionWriting10000Values)->Unit(benchmark::kMillisecond);

void BM_ReadOneValue(benchmark::State& state) {
  StoreFolder folder(10000);
  SettingsStore store(folder.Path());
  (void)store.ReadInteger(kSettingsKey, "Velocity");
  for (auto _ : state) benchmark::DoNotOptimize(store.ReadString(kSamplesKey, "Sudoku 5000"));
}
BENCHMARK(BM_ReadOneValue)->Unit(benchmark::kMicrosecond);

void BM_Parse(benchmark::State& state) {
  const std::string text = SettingsText(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    RegTree t;
    benchmark::DoNotOptimize(ParseRegistryText(text, t).Ok());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Parse)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
