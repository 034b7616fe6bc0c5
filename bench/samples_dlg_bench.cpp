// The samples dialog with 10,000 own puzzles: opening it (reading the list, the first view of
// thumbnails), a sideways scroll through the list, and closing it (storing the list).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/qt_bench_support.h"
#include "collection/own_puzzle_settings.h"
#include "collection/samples/samples_dlg.h"
#include "engine/engine.h"
#include "engine/game_state.h"
#include "engine/headless_platform.h"
#include "foundation/texts.h"
#include "platform/settings_store.h"

namespace {

constexpr const char* kHall = "\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame";
constexpr int kOwn = 10000;

struct World {
  World() {
    dir = std::filesystem::temp_directory_path() / "numbra-samples-bench";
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
    texture = QPixmap(64, 64);
    texture.fill(Qt::darkYellow);
  }
  ~World() { std::filesystem::remove_all(dir); }

  std::unique_ptr<nb::TGetSampleDlg> Make() {
    nb::SamplesDlgContext c{*store, g,  false, engine, hint, texture, "2.0",
                            kHall,  {}, {},    {},     {},   {}};
    return std::make_unique<nb::TGetSampleDlg>(std::move(c));
  }

  std::filesystem::path dir;
  std::unique_ptr<nb::SettingsStore> store;
  nb::GameState g;
  nb::HeadlessPlatform platform{1};
  nb::Engine engine{g, platform, nullptr};
  bool hint = false;
  QPixmap texture;
};

World& TheWorld() {
  nb::bench::QtApp();
  static World world;
  return world;
}

void BM_OpenSamplesDialog(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    auto dlg = w.Make();
    dlg->show();
    QCoreApplication::processEvents();
    dlg->ListBox_Sudoku->viewport()->repaint();
    benchmark::DoNotOptimize(dlg->List().Count());
    state.PauseTiming();
    dlg->hide();
    dlg.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenSamplesDialog)->Unit(benchmark::kMillisecond);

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

// Closing with nothing changed: the list is stored again, which should leave the file as it is
// (file_rewrites 0).
void BM_CloseStoresTheList(benchmark::State& state) {
  World& w = TheWorld();
  const auto file = w.dir / "registry.reg";
  auto inode = [&file] {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_ino;
  };
  int rewrites = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto dlg = w.Make();
    dlg->show();
    const auto before = inode();
    state.ResumeTiming();
    dlg->accept();
    state.PauseTiming();
    rewrites += inode() != before;
    dlg.reset();
    state.ResumeTiming();
  }
  state.counters["file_rewrites"] = rewrites;
}
BENCHMARK(BM_CloseStoresTheList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return nb::bench::QtBenchmarkMain(argc, argv);
}
