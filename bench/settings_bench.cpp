// Settings store benchmarks at the scale of a player with 10,000 own puzzles under "Samples"
// (about 1 MB of settings file): reading them all, writing them all in one transaction, one
// single-value write, and the parse alone at 10,000 and 20,000 values (it should double).
// The store's folder is below $TMPDIR (default /tmp), so every write pays a real fsync there.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/registry_text.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace nb;

constexpr const char* kSamplesKey = "\\Software\\Kelvora\\Sudoku\\2.0\\Samples";
constexpr const char* kSettingsKey = "\\Software\\Kelvora\\Sudoku\\2.0";

std::string PuzzleText(int i) {
  std::string s(81, '0');
  for (int j = 0; j < 81; j += 3) s[j] = static_cast<char>('1' + (i + j) % 9);
  return s;
}

std::string SampleName(int i) {
  return "Sudoku " + std::to_string(i);
}

// A store file with count own puzzles and the game's other values.
std::string SettingsText(int count) {
  RegTree t;
  RegTree::KeyId key = t.Create(kSettingsKey);
  t.SetValue(key, "Velocity", RegValue::Integer(3));
  t.SetValue(key, "LastSkinDLL", RegValue::String("NbSkinNacht.dll"));
  t.SetValue(key, "Memory", RegValue::Binary(std::vector<uint8_t>(1872, 7)));
  RegTree::KeyId samples = t.Create(kSamplesKey);
  for (int i = 1; i <= count; ++i)
    t.SetValue(samples, SampleName(i), RegValue::String(PuzzleText(i)));
  std::string text;
  WriteRegistryText(t, text, size_t(1) << 30);
  return text;
}

class StoreFolder {
 public:
  explicit StoreFolder(int count) : path_(dir_.Path() + "/registry.reg") {
    const std::string text = SettingsText(count);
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
}
BENCHMARK(BM_ReadAll10000ValuesAgainstTheFloor)->Iterations(15)->Unit(benchmark::kMillisecond);

// The same inside a transaction: one check of the file for the whole list, one copy of the tree.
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

void BM_SingleValueWrite(benchmark::State& state) {
  StoreFolder folder(10000);
  SettingsStore store(folder.Path());
  int32_t v = 0;
  for (auto _ : state) store.WriteInteger(kSettingsKey, "Velocity", ++v % 26);
}
BENCHMARK(BM_SingleValueWrite)->Unit(benchmark::kMillisecond);

void BM_ReadOneValue(benchmark::State& state) {
  StoreFolder folder(10000);
  SettingsStore store(folder.Path());
  (void)store.ReadInteger(kSettingsKey, "Velocity");
  for (auto _ : state) benchmark::DoNotOptimize(store.ReadString(kSamplesKey, "Sudoku 5000"));
}
BENCHMARK(BM_ReadOneValue)->Unit(benchmark::kMicrosecond);

void BM_Parse(benchmark::State& state) {
  const std::string text = SettingsText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    RegTree t;
    benchmark::DoNotOptimize(ParseRegistryText(text, t).Ok());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Parse)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
