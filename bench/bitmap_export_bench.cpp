// The largest bitmap export, 9999 x 9999 pixels at 24 and 32 bits, against its floor: writing
// the same number of bytes through the same temporary-file-and-rename path. Each round times
// the export and the floor one after the other, so a busy machine slows both alike; the ratio
// of the medians should be at most 2. Peak memory is the process's high-water mark during one
// export, against the size of the output picture.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/qt_bench_support.h"
#include "collection/bitmap/bitmap_export.h"
#include "collection/bitmap/bmp_writer.h"
#include "collection/board_renderer.h"
#include "collection/qt_surface.h"

namespace {

using namespace nb;
using Clock = std::chrono::steady_clock;

constexpr int kSide = 9999;

// A board in play: givens, entered digits and candidates.
TBoardRecord Board() {
  TBoardRecord b;
  for (int cell = 0; cell < 81; ++cell) {
    if (cell % 3 == 0) {
      b.Cells[cell] = static_cast<CellMask>(1u << (cell % 9 + 1));
      b.Given.Set(cell);
    } else if (cell % 4 == 0) {
      b.Cells[cell] = static_cast<CellMask>(1u << ((cell + 4) % 9 + 1));
    } else {
      b.Cells[cell] = static_cast<CellMask>((cell * 37) & 0x3FE);
    }
  }
  return b;
}

std::filesystem::path OutputPath() {
  return std::filesystem::temp_directory_path() / "numbra-bitmap-bench.bmp";
}

// The high-water mark of resident memory since the last reset, in bytes.
void ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}
double PeakMemoryBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kib = 0;
      status >> kib;
      return kib * 1024;
    }
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

void WriteFloor(size_t bytes) {
  QSaveFile file(QString::fromStdString(OutputPath().string()));
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  const std::vector<char> chunk(4 << 20, 'x');
  for (size_t done = 0; done < bytes;) {
    const size_t n = std::min(chunk.size(), bytes - done);
    if (file.write(chunk.data(), static_cast<qint64>(n)) != static_cast<qint64>(n)) std::abort();
    done += n;
  }
  if (!file.commit()) std::abort();
}

// Arg: the pixel format number (6: 24 bits, 7: 32 bits).
void BM_Export9999(benchmark::State& state) {
  bench::QtApp();
  const int format = static_cast<int>(state.range(0));
  const TBoardRecord board = Board();
  const DrawBoardFn draw = [&board](QPainter& p, int w, int h, int style) {
    QtPainterSurface surface(p);
    DrawBoard(&surface, w, h, 0, 0, static_cast<uint8_t>(style), board, false);
  };
  const auto layout = ComputeBmpLayout(kSide, kSide, *BmpDepthOfPixelFormat(format));
  const QString path = QString::fromStdString(OutputPath().string());
  std::vector<double> exports, floors;
  double peak = 0;
  for (auto _ : state) {
    ResetPeakMemory();
    const double before = PeakMemoryBytes();
    auto t0 = Clock::now();
    WriteBoardBitmap(path, kSide, kSide, format, draw, {}, 7874);
    auto t1 = Clock::now();
    peak = std::max(peak, PeakMemoryBytes() - before);
    WriteFloor(layout->FileSize);
    auto t2 = Clock::now();
    exports.push_back(std::chrono::duration<double>(t1 - t0).count());
    floors.push_back(std::chrono::duration<double>(t2 - t1).count());
  }
  std::filesystem::remove(OutputPath());
  const double e = bench::Median(exports), f = bench::Median(floors);
  state.counters["export_s"] = e;
  state.counters["floor_s"] = f;
  state.counters["ratio"] = e / f;
  state.counters["peak_MiB"] = peak / (1 << 20);
  state.counters["picture_MiB"] = static_cast<double>(layout->FileSize) / (1 << 20);
}
BENCHMARK(BM_Export9999)->Arg(6)->Arg(7)->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  return nb::bench::QtBenchmarkMain(argc, argv);
}
