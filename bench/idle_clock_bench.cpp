// The game at rest with its clock running, against its floor: a bare window of the same size
// that animates as the game must at rest, its clock repainted twice a second (the blinking
// separators) and a small picture changed every 100 ms (the status bar's running-clock icon).
// Each round shows the one and the other for the same time in the same process, taking turns
// at going first, and counts the processor time spent and the pixels painted; the median of
// the rounds' ratios of processor time should be at most 1.5. The offscreen platform paints as the
// screen would; what an X server adds is outside the process either way.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/qt_bench_support.h"
#include "engine/game_state.h"
#include "foundation/nb_registry.h"
#include "foundation/option_settings.h"
#include "foundation/program_module.h"
#include "foundation/texts.h"
#include "game/window/numbra_windows.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/sudoku_main_form.h"
#include "platform/settings_store.h"

namespace {

using namespace nb;

constexpr int kMeasureMs = 4000;

double CpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts the paint events of every widget and the pixels they cover.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType()) {
      ++Paints;
      if (std::getenv("NUMBRA_BENCH_PAINTS"))
        std::fprintf(stderr, "paint %s %s %d,%d %dx%d\n", o->metaObject()->className(),
                     qPrintable(o->objectName()), static_cast<QPaintEvent*>(e)->rect().x(),
                     static_cast<QPaintEvent*>(e)->rect().y(),
                     static_cast<QPaintEvent*>(e)->rect().width(),
                     static_cast<QPaintEvent*>(e)->rect().height());
      for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
        Pixels += static_cast<double>(r.width()) * r.height();
    }
    return false;
  }
  long Paints = 0;
  double Pixels = 0;
};

struct Sample {
  double Cpu = 0, Paints = 0, Pixels = 0;
};

// Runs the event loop for kMeasureMs after a settling second and tells what it cost.
Sample Measure() {
  auto spin = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  spin(1000);
  PaintCounter counter;
  bench::QtApp().installEventFilter(&counter);
  const double cpu = CpuSeconds();
  spin(kMeasureMs);
  const double spent = CpuSeconds() - cpu;
  bench::QtApp().removeEventFilter(&counter);
  const double s = kMeasureMs / 1000.0;
  return {spent / s, counter.Paints / s, counter.Pixels / s};
}

// The floor: a plain window of the main window's size with a clock of six digits whose
// rectangle repaints twice a second, and a 22 x 22 picture of three frames that changes every
// 100 ms.
class AnimatedClockWindow : public QWidget {
 public:
  AnimatedClockWindow() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(1012, 695);
    connect(&clock_, &QTimer::timeout, this, [this] {
      ++seconds_;
      update(kDigits);
    });
    clock_.start(500);
    for (int i = 0; i < 3; ++i) {
      frames_[i] = QPixmap(kPicture.size());
      frames_[i].fill(QColor::fromHsv(120 * i, 255, 255));
    }
    connect(&picture_, &QTimer::timeout, this, [this] {
      frame_ = (frame_ + 1) % 3;
      update(kPicture);
    });
    picture_.start(100);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    if (e->rect() == kPicture) {
      p.drawPixmap(kPicture.topLeft(), frames_[frame_]);
      return;
    }
    p.fillRect(e->rect(), Qt::darkGreen);
    p.setPen(Qt::yellow);
    p.drawText(kDigits, Qt::AlignCenter, QString::number(seconds_));
    p.drawPixmap(kPicture.topLeft(), frames_[frame_]);
  }

 private:
  static constexpr QRect kDigits{QPoint(700, 40), QSize(150, 30)};
  static constexpr QRect kPicture{QPoint(577, 660), QSize(22, 22)};
  QTimer clock_, picture_;
  QPixmap frames_[3];
  int seconds_ = 0;
  int frame_ = 0;
};

struct GameWorld {
  GameWorld()
      : dir(std::filesystem::temp_directory_path() / "numbra-idle-clock-bench"),
        store((dir / "registry.reg").string()),
        registry(store) {
    std::filesystem::create_directories(dir);
    options.ShowStateWnd = true;
    options.DockingStateWnd = true;
  }
  ~GameWorld() { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  GameState g;
  OptionSettings options;
  SettingsStore store;
  NbRegistry registry;
  QtEnginePlatform platform;
};

Sample MeasureTheGame() {
  GameWorld world;
  auto windows =
      std::make_unique<NumbraWindows>(MainFormContext{world.g,
                                                      world.options,
                                                      world.registry,
                                                      world.platform,
                                                      ProgramModule(),
                                                      [] {},
                                                      [] { return QSize(1280, 1024); },
                                                      QString::fromStdString(world.dir.string()),
                                                      {},
                                                      [](std::string& puzzle, std::string& number) {
                                                        puzzle =
                                                            LoadStr(TextId::FirstBuiltInPuzzle);
                                                        number = "1.1.1";
                                                        return true;
                                                      },
                                                      "",
                                                      {}});
  TSudokuMainForm& main = windows->MainForm();
  main.show();
  main.Commands().Action_SamplesExecute();
  main.Controller().Clock().SetClockRunning(true);
  const Sample s = Measure();
  main.Controller().Clock().SetClockRunning(false);
  return s;
}

Sample MeasureTheFloor() {
  AnimatedClockWindow window;
  window.show();
  return Measure();
}

void BM_IdleWithTheClockRunning(benchmark::State& state) {
  bench::QtApp();
  std::vector<double> game, floor;
  Sample g, f;
  for (auto _ : state) {
    if (game.size() % 2 == 0) {
      g = MeasureTheGame();
      f = MeasureTheFloor();
    } else {
      f = MeasureTheFloor();
      g = MeasureTheGame();
    }
    game.push_back(g.Cpu);
    floor.push_back(f.Cpu);
  }
  state.counters["game_cpu_pct"] = 100 * bench::Median(game);
  state.counters["floor_cpu_pct"] = 100 * bench::Median(floor);
  state.counters["ratio"] = bench::MedianRatio(game, floor);
  state.counters["game_paints_per_s"] = g.Paints;
  state.counters["game_px_per_s"] = g.Pixels;
  state.counters["floor_paints_per_s"] = f.Paints;
  state.counters["floor_px_per_s"] = f.Pixels;
}
BENCHMARK(BM_IdleWithTheClockRunning)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  return nb::bench::QtBenchmarkMain(
      argc, argv, {{"BM_IdleWithTheClockRunning", "ratio", "idle_clock_against_animated", 1.5}});
}
