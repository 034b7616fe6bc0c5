// The samples dialog with 10,000 own puzzles: opening it (reading the list, the first view of
// thumbnails) against reading the list and building its index, a sideways scroll through the
// list, deleting one own puzzle from the list against the index's erase and with the dialog's
// command (with and without a hall-of-fame table per own puzzle), and closing it (storing the
// list unchanged writes nothing).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_rows.h"
#include "bench/qt_bench_support.h"
#include "collection/own_puzzle_settings.h"
#include "collection/samples/samples_dlg.h"
#include "engine/engine.h"
#include "engine/game_state.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_index.h"
#include "foundation/texts.h"
#include "platform/atomic_file.h"
#include "platform/file_io.h"
#include "platform/file_write_calls.h"
#include "platform/settings_store.h"

namespace {

constexpr const char* kHall = "\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame";
constexpr int kOwn = 10000;

struct World {
  // With Hall, every own puzzle has a hall-of-fame table.
  explicit World(bool hall = false) {
    dir = std::filesystem::temp_directory_path() /
          (hall ? "numbra-samples-hall-bench" : "numbra-samples-bench");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    store = std::make_unique<nb::SettingsStore>((dir / "registry.reg").string());
    std::vector<std::string> own;
    std::string s = nb::LoadStr(nb::TextId::FirstBuiltInPuzzle);
    for (int k = 0; k < kOwn; ++k) {
      s[80] = static_cast<char>('1' + k % 9);
      s[79] = static_cast<char>('1' + k / 9 % 9);
      s[78] = static_cast<char>('1' + k / 81 % 9);
      s[77] = static_cast<char>('1' + k / 729 % 9);
      own.push_back(s);
    }
    nb::StoreOwnPuzzles(*store, own);
    if (hall) {
      const std::vector<uint8_t> table(240, 0x5A);
      nb::SettingsStore::Transaction t(*store);
      const auto builtin = static_cast<int>(nb::BuiltInPuzzles().size());
      for (int n = builtin + 1; n <= builtin + kOwn; ++n)
        t.WriteBinary(kHall, std::to_string(n), table);
      t.Commit();
    }
    std::ifstream in(dir / "registry.reg", std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    texture = QPixmap(64, 64);
    texture.fill(Qt::darkYellow);
  }
  ~World() { std::filesystem::remove_all(dir); }

  std::unique_ptr<nb::TGetSampleDlg> Make() {
    nb::SamplesDlgContext c{*store, g,     false, engine, hint, texture,
                            "2.0",  kHall, {},    {},     {},   [](nb::TextId) { return true; },
                            {}};
    return std::make_unique<nb::TGetSampleDlg>(std::move(c));
  }

  // The settings file as set up, again under a new identity, as another program would leave it.
  void Restore() const {
    const auto file = dir / "registry.reg";
    if (nb::ReplaceFile(file.string(),
                        [this](const nb::ChunkSink& sink) { sink(text.data(), text.size()); }) != 0)
      std::abort();
  }

  std::filesystem::path dir;
  std::unique_ptr<nb::SettingsStore> store;
  nb::GameState g;
  nb::HeadlessPlatform platform{1};
  nb::Engine engine{g, platform, nullptr};
  bool hint = false;
  QPixmap texture;
  std::string text;
};

World& TheWorld() {
  nb::bench::QtApp();
  static World world;
  return world;
}

World& HallWorld() {
  nb::bench::QtApp();
  static World world(true);
  return world;
}

// The dialog's first view: shown, its events handled and the visible thumbnails painted.
std::unique_ptr<nb::TGetSampleDlg> OpenDialog(World& w) {
  auto dlg = w.Make();
  dlg->show();
  QCoreApplication::processEvents();
  dlg->ListBox_Sudoku->viewport()->repaint();
  return dlg;
}

void BM_OpenSamplesDialog(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    auto dlg = OpenDialog(w);
    benchmark::DoNotOptimize(dlg->List().Count());
    state.PauseTiming();
    dlg->hide();
    dlg.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenSamplesDialog)->Unit(benchmark::kMillisecond);

// Opening against its floor, measured in the same run, in turn first and second: the own list
// read in one transaction and the samples list built with its duplicate index. The ratio should
// be at most 1.5; cpu_ratio leaves out the waits of a loaded machine.
void BM_OpenAgainstTheFloor(benchmark::State& state) {
  World& w = TheWorld();
  std::unique_ptr<nb::TGetSampleDlg> dlg;
  const auto open = [&] { dlg = OpenDialog(w); };
  const auto floor = [&] {
    nb::SettingsStore::Transaction t(*w.store);
    nb::SampleList list;
    list.Load(nb::BuiltInPuzzles(), nb::ReadOwnPuzzles(t).Puzzles);
    benchmark::DoNotOptimize(list.Count());
  };
  std::vector<double> opens, floors, opensCpu, floorsCpu;
  for (auto _ : state) {
    nb::bench::TimedInTurn(open, opens, opensCpu, floor, floors, floorsCpu);
    dlg->hide();
    dlg.reset();
  }
  state.counters["open_ms"] = nb::bench::Median(opens);
  state.counters["floor_ms"] = nb::bench::Median(floors);
  state.counters["ratio"] = nb::bench::Median(opens) / nb::bench::Median(floors);
  state.counters["cpu_ratio"] = nb::bench::Median(opensCpu) / nb::bench::Median(floorsCpu);
  nb::bench::ReportRow("samples_open_vs_floor",
                       nb::bench::Median(opens) / nb::bench::Median(floors), 1.5);
}
BENCHMARK(BM_OpenAgainstTheFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

// One page of the sideways scroll, repainted at once: what the player waits for.
void BM_ScrollOnePage(benchmark::State& state) {
  World& w = TheWorld();
  auto dlg = w.Make();
  dlg->show();
  QCoreApplication::processEvents();
  QScrollBar* bar = dlg->ListBox_Sudoku->horizontalScrollBar();
  int value = 0;
  for (auto _ : state) {
    value = (value + bar->pageStep()) % (bar->maximum() + 1);
    bar->setValue(value);
    dlg->ListBox_Sudoku->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);

// The samples list's delete of its first own puzzle against the erase of that entry from a
// duplicate index of the same list (as BM_IndexEdit), in the same run: the list's index follows
// the erase instead of being built anew, so the ratio should be at most 1.5.
void BM_ListDeleteAgainstTheIndexErase(benchmark::State& state) {
  World& w = TheWorld();
  const std::vector<std::string> builtin = nb::BuiltInPuzzles();
  const auto firstOwn = static_cast<int32_t>(builtin.size());
  const std::vector<std::string> own = nb::ReadOwnPuzzles(*w.store).Puzzles;
  nb::SampleList list;
  nb::PuzzleIndex index;
  const auto del = [&] { benchmark::DoNotOptimize(list.DeleteSelectedOwn()); };
  const auto floor = [&] {
    index.Erase(static_cast<size_t>(firstOwn));
    benchmark::DoNotOptimize(index.Size());
  };
  std::vector<double> dels, floors, delsCpu, floorsCpu;
  for (auto _ : state) {
    state.PauseTiming();
    list.Load(builtin, own);
    list.ClearSelection();
    list.SelectSample(firstOwn, true);
    index.Assign(list.Entries().Entries());
    state.ResumeTiming();
    nb::bench::TimedInTurn(del, dels, delsCpu, floor, floors, floorsCpu);
  }
  state.counters["delete_us"] = 1000 * nb::bench::Median(dels);
  state.counters["floor_us"] = 1000 * nb::bench::Median(floors);
  state.counters["ratio"] = nb::bench::Median(dels) / nb::bench::Median(floors);
  state.counters["cpu_ratio"] = nb::bench::Median(delsCpu) / nb::bench::Median(floorsCpu);
  nb::bench::ReportRow("samples_list_delete_vs_index_erase",
                       nb::bench::Median(dels) / nb::bench::Median(floors), 1.5);
}
BENCHMARK(BM_ListDeleteAgainstTheIndexErase)->Unit(benchmark::kMicrosecond)->Iterations(30);

// The bytes the settings store hands to the disk, counted while a ByteCounter lives.
std::atomic<size_t> gWritten{0};
ssize_t CountingWrite(int fd, const void* data, size_t size) {
  const ssize_t n = nb::SystemFileWriteCalls().Write(fd, data, size);
  if (n > 0) gWritten += static_cast<size_t>(n);
  return n;
}
struct ByteCounter {
  ByteCounter() { nb::CurrentFileWriteCalls().Write = CountingWrite; }
  ~ByteCounter() { nb::CurrentFileWriteCalls() = nb::SystemFileWriteCalls(); }
  size_t Take() { return gWritten.exchange(0); }
};

// Deleting one own puzzle with the dialog's delete command, against its floor in the same run.
// Range 0: with a hall-of-fame table per own puzzle; range 1: the last own puzzle (0: the first,
// every later one and its table move up).
//  - Without tables the floor is the erase of that entry from a duplicate index of the same list
//    (as BM_IndexEdit); the dialog adds the view's new layout.
//  - With tables the floor is the same delete in a dialog of the same list without tables, and
//    for the last one value written to a store of 10 tables (the ratio should be at most 1.5),
//    for the first one write of the settings file the renumbering ends with.
void BM_DeleteOneOwnPuzzle(benchmark::State& state) {
  const bool hall = state.range(0) != 0;
  const bool last = state.range(1) != 0;
  World& w = hall ? HallWorld() : TheWorld();
  const auto builtin = static_cast<int>(nb::BuiltInPuzzles().size());
  const int chosen = last ? builtin + kOwn - 1 : builtin;
  const auto file = (w.dir / "registry.reg").string();
  const auto floorFile = (w.dir / "floor.reg").string();
  nb::SettingsStore small((w.dir / "small.reg").string());
  const std::vector<uint8_t> table(240, 0x5A);
  for (int n = 1; n <= 10; ++n) small.WriteBinary(kHall, std::to_string(n), table);
  std::unique_ptr<nb::TGetSampleDlg> dlg, plain;
  const auto open = [chosen](World& in) {
    auto d = OpenDialog(in);
    d->ListBox_Sudoku->setCurrentIndex(d->ListBox_Sudoku->model()->index(chosen, 0));
    QCoreApplication::processEvents();
    return d;
  };
  const auto prepare = [&] {
    w.Restore();
    dlg = open(w);
    if (hall) plain = open(TheWorld());
  };
  // One delete untimed: the settings file it ends with is what the floor of the first writes.
  prepare();
  dlg->Button_DeleteClick();
  std::string endText;
  {
    std::ifstream in(file, std::ios::binary);
    endText.assign(std::istreambuf_iterator<char>(in), {});
  }
  nb::PuzzleIndex index;
  ByteCounter counter;
  std::vector<double> bytes;
  const auto del = [&] {
    (void)counter.Take();
    dlg->Button_DeleteClick();
    bytes.push_back(static_cast<double>(counter.Take()));
    benchmark::DoNotOptimize(dlg->List().Count());
  };
  uint8_t round = 0;
  std::vector<uint8_t> changed = table;
  const auto floor = [&] {
    if (!hall) {
      index.Erase(static_cast<size_t>(chosen));
      benchmark::DoNotOptimize(index.Size());
      return;
    }
    plain->Button_DeleteClick();
    benchmark::DoNotOptimize(plain->List().Count());
    if (last) {
      changed[0] = ++round;
      small.WriteBinary(kHall, std::to_string(round % 10 + 1), changed);
    } else if (nb::ReplaceFile(floorFile, [&](const nb::ChunkSink& sink) {
                 sink(endText.data(), endText.size());
               }) != 0) {
      std::abort();
    }
  };
  std::vector<double> dels, floors, delsCpu, floorsCpu;
  for (auto _ : state) {
    prepare();
    index.Assign(dlg->List().Entries().Entries());
    nb::bench::TimedInTurn(del, dels, delsCpu, floor, floors, floorsCpu);
    if (dlg->List().Count() != builtin + kOwn - 1 ||
        (!hall && index.Size() != static_cast<size_t>(dlg->List().Count())) ||
        (hall && plain->List().Count() != dlg->List().Count()))
      std::abort();
    dlg->hide();
    dlg.reset();
    if (plain) {
      plain->hide();
      plain.reset();
    }
  }
  w.Restore();
  const std::string what = std::string(last ? "the last" : "the first") +
                           (hall ? ", a hall-of-fame table per own puzzle" : ", no hall of fame");
  state.SetLabel(what);
  const double ratio = nb::bench::Median(dels) / nb::bench::Median(floors);
  state.counters["delete_ms"] = nb::bench::Median(dels);
  state.counters["floor_ms"] = nb::bench::Median(floors);
  state.counters["ratio"] = ratio;
  state.counters["cpu_ratio"] = nb::bench::Median(delsCpu) / nb::bench::Median(floorsCpu);
  state.counters["bytes_written"] = nb::bench::Median(bytes);
  if (hall && last) {
    nb::bench::ReportRow("samples_delete_last_own_with_tables_vs_one_write_at_10", ratio, 1.5);
    nb::bench::ReportRow("samples_delete_last_own_with_tables_bytes",
                         nb::bench::Median(bytes) / 1024, 64, nb::bench::Bound::AtMost, " KiB");
  }
}
BENCHMARK(BM_DeleteOneOwnPuzzle)
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

// Closing with nothing changed: the list is stored again, which should leave the file as it is:
// no new file (file_rewrites 0) and no byte written.
void BM_CloseStoresTheList(benchmark::State& state) {
  World& w = TheWorld();
  const auto file = w.dir / "registry.reg";
  auto inode = [&file] {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_ino;
  };
  int rewrites = 0;
  ByteCounter counter;
  size_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto dlg = w.Make();
    dlg->show();
    const auto before = inode();
    (void)counter.Take();
    state.ResumeTiming();
    dlg->accept();
    state.PauseTiming();
    written += counter.Take();
    rewrites += inode() != before;
    dlg.reset();
    state.ResumeTiming();
  }
  state.counters["file_rewrites"] = rewrites;
  state.counters["bytes_written"] = static_cast<double>(written);
  nb::bench::ReportRow("samples_close_unchanged_file_rewrites", rewrites, 0);
  nb::bench::ReportRow("samples_close_unchanged_bytes_written", static_cast<double>(written), 0,
                       nb::bench::Bound::AtMost, " bytes");
}
BENCHMARK(BM_CloseStoresTheList)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  return nb::bench::QtBenchmarkMain(argc, argv);
}
