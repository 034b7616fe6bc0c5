// The largest bitmap export, 9999 x 9999 pixels at every depth the size dialog offers, against
// its floor: writing the same number of bytes through the same temporary-file, sync and rename
// path, as dd with a sync would. Each round times the export and the floor one after the
// other, so a busy machine slows both alike; the ratio of the medians should be at most 2.
// Peak memory is the process's high-water mark during one export, against the size of the
// output picture. Each exported file is checked against the SHA-256 recorded before the
// export was made faster: a change for speed must leave every byte as it was.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QPainter>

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
#include "platform/file_io.h"

namespace {

using namespace nb;
using Clock = std::chrono::steady_clock;

constexpr int kSide = 9999;

// The SHA-256 of the 9999 x 9999 file of each pixel format 1..7.
constexpr const char* kRecordedSha256[] = {
    "01ef0abab1ffa27d3b9a8dc56ddf32c26846482fd53b01fee0fa7c254cb4da08",
    "8e771cf1ede958ad96c492007c25510ae0ee297040a03495e4993b0c4cc37922",
    "0e519d70d0c815201df41abf1d0bf4374211ddfb43bd89a41a7f3480ec10c8ef",
    "dedb98f9b0c583fd0b89b73c1dfc45be6671498707adfda4eb2b9e232a4d9353",
    "ce5a55d4d6ff8047a2685e093ff778e0ba4a69420bb306fa1e5a2be6e80a3586",
    "f672f09795d57a423f5a2b919b25e672628924abc54ac19320cdeb7bda4e0d95",
    "7b6856ea8e821cc7ef4158a7a20331d83e3f9d528e5e51efc44a2fa1d30c26d2",
};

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

std::filesystem::path OutputPath(const char* name) {
  return std::filesystem::temp_directory_path() / name;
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

void WriteFloor(const std::string& path, size_t bytes) {
  const std::vector<char> chunk(4 << 20, 'x');
  WriteWholeFile(
      path,
      [&](const ChunkSink& sink) {
        for (size_t done = 0; done < bytes;) {
          const size_t n = std::min(chunk.size(), bytes - done);
          if (!sink(chunk.data(), n)) return;
          done += n;
        }
      },
      FileErrorTexts::OpenCreate);
}

std::string Sha256Of(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return {};
  return hash.result().toHex().toStdString();
}

// Arg: the pixel format number (1: 1 bit ... 6: 24 bits, 7: 32 bits).
void BM_Export9999(benchmark::State& state) {
  bench::QtApp();
  const int format = static_cast<int>(state.range(0));
  const TBoardRecord board = Board();
  const DrawBoardFn draw = [&board](QPainter& p, int w, int h, int style) {
    QtPainterSurface surface(p);
    DrawBoard(&surface, w, h, 0, 0, static_cast<uint8_t>(style), board, false);
  };
  const auto layout = ComputeBmpLayout(kSide, kSide, *BmpDepthOfPixelFormat(format));
  const std::filesystem::path exported = OutputPath("numbra-bitmap-bench.bmp");
  const std::filesystem::path floorFile = OutputPath("numbra-bitmap-bench-floor.bin");
  const QString path = QString::fromStdString(exported.string());
  std::vector<double> exports, floors;
  double peak = 0;
  for (auto _ : state) {
    ResetPeakMemory();
    const double before = PeakMemoryBytes();
    auto t0 = Clock::now();
    WriteBoardBitmap(path, kSide, kSide, format, draw, {}, 7874);
    auto t1 = Clock::now();
    peak = std::max(peak, PeakMemoryBytes() - before);
    WriteFloor(floorFile.string(), layout->FileSize);
    auto t2 = Clock::now();
    exports.push_back(std::chrono::duration<double>(t1 - t0).count());
    floors.push_back(std::chrono::duration<double>(t2 - t1).count());
  }
  const std::string sha = Sha256Of(exported);
  std::filesystem::remove(exported);
  std::filesystem::remove(floorFile);
  const double e = bench::Median(exports), f = bench::Median(floors);
  state.counters["export_s"] = e;
  state.counters["floor_s"] = f;
  state.counters["ratio"] = e / f;
  state.counters["peak_MiB"] = peak / (1 << 20);
  state.counters["picture_MiB"] = static_cast<double>(layout->FileSize) / (1 << 20);
  state.SetLabel("sha256 " + sha);
  if (*kRecordedSha256[format - 1] && sha != kRecordedSha256[format - 1])
    state.SkipWithError(("the file differs from the recorded one (sha256 " + sha + ")").c_str());
}
BENCHMARK(BM_Export9999)->DenseRange(1, 7)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  return nb::bench::QtBenchmarkMain(argc, argv);
}
