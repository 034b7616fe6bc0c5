// The samples dialog with 10,000 and with 30,000 own puzzles, every case at both: opening it
// (reading the list, the first view of thumbnails) against reading the list and building its
// index, a sideways scroll through the list, deleting one own puzzle from the list against the
// index's erase and with the dialog's command (with and without a hall-of-fame table per own
// puzzle), and closing it (storing the list unchanged writes nothing). The rows at 10,000 carry
// no size in their names, those at 30,000 end in "_30000".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kHall = "\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame";
// The own list sizes every case runs at.
constexpr int kSizes[] = {10000, 30000};

// A row's name at a list size: as it is at the first size, with the size appended at the others.
std::string RowName(const std::string& name, int own) {
  return own == kSizes[0] ? name : name + "_" + std::to_string(own);
}

struct World {
  // Own own puzzles; with Hall, every own puzzle has a hall-of-fame table. The puzzles are the
  // first built-in one with its digits 2 to 9 relabelled: all solvable alike, so that the same
  // work costs the same at every size, and all different (with 1 kept no two are digit shifts
  // of each other; 40,319 of them).
  World(int own, bool hall) : ownCount(own) {
    dir = folder.Path();
    store = std::make_unique<nb::SettingsStore>((dir / "registry.reg").string());
    std::vector<std::string> list;
    const std::string first = nb::LoadStr(nb::TextId::FirstBuiltInPuzzle);
    std::string digits = "123456789";
    for (int k = 0; k < own; ++k) {
      std::next_permutation(digits.begin() + 1, digits.end());
      std::string s = first;
      for (char& ch : s)
        if (ch >= '1' && ch <= '9') ch = digits[static_cast<size_t>(ch - '1')];
      list.push_back(std::move(s));
    }
    nb::StoreOwnPuzzles(*store, list);
    if (hall) {
      const std::vector<uint8_t> table(240, 0x5A);
      nb::SettingsStore::Transaction t(*store);
      const auto builtin = static_cast<int>(nb::BuiltInPuzzles().size());
      for (int n = builtin + 1; n <= builtin + own; ++n)
        t.WriteBinary(kHall, std::to_string(n), table);
      t.Commit();
    }
    std::ifstream in(dir / "registry.reg", std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    texture = QPixmap(64, 64);
    texture.fill(Qt::darkYellow);
  }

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

  int ownCount;
  nb::test::TempDir folder{"numbra-samples-bench"};
  std::filesystem::path dir;
  std::unique_ptr<nb::SettingsStore> store;
  nb::GameState g;
  nb::HeadlessPlatform platform{1};
  nb::Engine engine{g, platform, nullptr};
  bool hint = false;
  QPixmap texture;
  std::string text;
};

// The world of Own own puzzles, with or without tables, set up once for all the cases of its
// size; the worlds of the size before go when the cases of the next begin.
World& WorldOf(int own, bool hall = false) {
  nb::bench::QtApp();
  static std::map<std::pair<int, bool>, std::unique_ptr<World>> worlds;
  for (auto w = worlds.begin(); w != worlds.end();)
    w = w->first.first == own ? std::next(w) : worlds.erase(w);
  std::unique_ptr<World>& world = worlds[{own, hall}];
  if (!world) world = std::make_unique<World>(own, hall);
  return *world;
}

World& WorldOf(const benchmark::State& state) {
  return WorldOf(static_cast<int>(state.range(0)));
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
  World& w = WorldOf(state);
  for (auto _ : state) {
    auto dlg = OpenDialog(w);
    benchmark::DoNotOptimize(dlg->List().Count());
    state.PauseTiming();
    dlg->hide();
    dlg.reset();
    state.ResumeTiming();
  }
}

// Opening against its floor, measured in the same run, in turn first and second: the own list
// read in one transaction and the samples list built with its duplicate index. The ratio should
// be at most 1.5; cpu_ratio leaves out the waits of a loaded machine.
void BM_OpenAgainstTheFloor(benchmark::State& state) {
  World& w = WorldOf(state);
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
  nb::bench::ReportRow(RowName("samples_open_vs_floor", w.ownCount),
                       nb::bench::Median(opens) / nb::bench::Median(floors), 1.5);
}

// One page of the sideways scroll, repainted at once: what the player waits for.
void BM_ScrollOnePage(benchmark::State& state) {
  World& w = WorldOf(state);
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

// The samples list's delete of its first own puzzle against the erase of that entry from a
// duplicate index of the same list (as BM_IndexEdit), in the same run: the list's index follows
// the erase instead of being built anew, so the ratio should be at most 1.5.
void BM_ListDeleteAgainstTheIndexErase(benchmark::State& state) {
  World& w = WorldOf(state);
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
  nb::bench::ReportRow(RowName("samples_list_delete_vs_index_erase", w.ownCount),
                       nb::bench::Median(dels) / nb::bench::Median(floors), 1.5);
}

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
// every later one and its table move up); range 2: the number of own puzzles.
//  - Without tables the floor is the erase of that entry from a duplicate index of the same list
//    (as BM_IndexEdit); the dialog adds the view's new layout.
//  - With tables the floor is the same delete in a dialog of the same list without tables, and
//    for the last one value written to a store of 10 tables (the ratio should be at most 1.5),
//    for the first one write of the settings file the renumbering ends with.
void BM_DeleteOneOwnPuzzle(benchmark::State& state) {
  const bool hall = state.range(0) != 0;
  const bool last = state.range(1) != 0;
  const int own = static_cast<int>(state.range(2));
  World& w = WorldOf(own, hall);
  const auto builtin = static_cast<int>(nb::BuiltInPuzzles().size());
  const int chosen = last ? builtin + own - 1 : builtin;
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
    if (hall) plain = open(WorldOf(own));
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
    if (dlg->List().Count() != builtin + own - 1 ||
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
    nb::bench::ReportRow(RowName("samples_delete_last_own_with_tables_vs_one_write_at_10", own),
                         ratio, 1.5);
    nb::bench::ReportRow(RowName("samples_delete_last_own_with_tables_bytes", own),
                         nb::bench::Median(bytes) / 1024, 64, nb::bench::Bound::AtMost, " KiB");
  }
}

// Closing with nothing changed: the list is stored again, which should leave the file as it is:
// no new file (file_rewrites 0) and no byte written.
void BM_CloseStoresTheList(benchmark::State& state) {
  World& w = WorldOf(state);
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
  nb::bench::ReportRow(RowName("samples_close_unchanged_file_rewrites", w.ownCount), rewrites, 0);
  nb::bench::ReportRow(RowName("samples_close_unchanged_bytes_written", w.ownCount),
                       static_cast<double>(written), 0, nb::bench::Bound::AtMost, " bytes");
}

// Every case at every size, all of one size before the next: each world is set up once, and the
// cases at 10,000 run before a larger world has ever been in the process.
void RegisterCases() {
  using benchmark::RegisterBenchmark;
  constexpr auto ms = benchmark::kMillisecond;
  for (const int own : kSizes) {
    RegisterBenchmark("BM_OpenSamplesDialog", BM_OpenSamplesDialog)->Arg(own)->Unit(ms);
    RegisterBenchmark("BM_OpenAgainstTheFloor", BM_OpenAgainstTheFloor)
        ->Arg(own)
        ->Unit(ms)
        ->Iterations(10);
    RegisterBenchmark("BM_ScrollOnePage", BM_ScrollOnePage)->Arg(own)->Unit(ms);
    RegisterBenchmark("BM_ListDeleteAgainstTheIndexErase", BM_ListDeleteAgainstTheIndexErase)
        ->Arg(own)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(30);
    RegisterBenchmark("BM_DeleteOneOwnPuzzle", BM_DeleteOneOwnPuzzle)
        ->Args({0, 0, own})
        ->Args({1, 1, own})
        ->Args({1, 0, own})
        ->Unit(ms)
        ->Iterations(6);
    RegisterBenchmark("BM_CloseStoresTheList", BM_CloseStoresTheList)
        ->Arg(own)
        ->Unit(ms)
        ->Iterations(20);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterCases();
  return nb::bench::QtBenchmarkMain(argc, argv);
}
