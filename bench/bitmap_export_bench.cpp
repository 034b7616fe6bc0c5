// The largest bitmap export, 9999 x 9999 pixels at every depth the size dialog offers, against
// its floor: the same board drawn once, whole, by the same renderer into a picture of the
// pixel format the export draws that depth in (memory the process already holds), its rows
// encoded plainly into the file's depth and written through the same temporary-file, sync and
// rename path. Whatever draws a picture of this size in bands takes one band's memory anew for
// each file, and on a machine where a new page costs much that is a good part of the work: the
// floor takes the same fresh memory of one band. What the export adds is its banding and its
// own encoding. Each round times the export and the floor in turn, in the process's processor
// time (Qt's raster engine hands work to its thread pool); the median of the rounds' ratios
// should be at most 2. Peak memory is the process's high-water mark during one export; it should
// stay below the floor's picture, the picture held once as drawn. Each exported file is checked
// against the SHA-256 recorded before the export was made faster: a change for speed must
// leave every byte as it was.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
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

// The format and the render hints the export draws a depth in: a palette depth is drawn without
// antialiasing, 1 bit in grey levels, 24 bits in the file's byte order.
QImage::Format DrawingFormat(int format) {
  if (format == 1) return QImage::Format_Grayscale8;
  if (format == 6) return QImage::Format_BGR888;
  return QImage::Format_RGB32;
}

void DrawWhole(QImage& picture, int format, const DrawBoardFn& draw) {
  QPainter painter(&picture);
  const bool palette = format <= 3;
  painter.setRenderHint(QPainter::Antialiasing, !palette);
  painter.setRenderHint(QPainter::TextAntialiasing, !palette);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, !palette);
  draw(painter, picture.width(), picture.height(), format);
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

// The floor's encoding of one picture row into the file's row, plainly: one pass over the
// pixels, a palette depth looking the nearest entry up once for each run of one colour, as a
// board is made of; 24 and 32 bits are drawn in the file's order already.
class PlainEncoder {
 public:
  PlainEncoder(int format, const BmpLayout& layout)
      : format_(format),
        palette_(BmpPalette(*BmpDepthOfPixelFormat(format))),
        row_(layout.RowBytes, 0) {}

  const uint8_t* Row(const QImage& picture, int y) {
    const uchar* line = picture.constScanLine(y);
    const auto* rgb = reinterpret_cast<const uint32_t*>(line);
    const int width = picture.width();
    uint8_t* out = row_.data();
    switch (format_) {
      case 1:
        for (int x = 0; x < width; ++x) {
          if ((x & 7) == 0) out[x >> 3] = 0;
          if (line[x] >= 128) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
        return out;
      case 2:
        for (int x = 0; x < width; ++x) {
          const uint8_t index = IndexOf(rgb[x]);
          out[x >> 1] = (x & 1) ? static_cast<uint8_t>(out[x >> 1] | index)
                                : static_cast<uint8_t>(index << 4);
        }
        return out;
      case 3:
        for (int x = 0; x < width; ++x) out[x] = IndexOf(rgb[x]);
        return out;
      case 4:
      case 5:
        for (int x = 0; x < width; ++x) {
          const uint32_t r = (rgb[x] >> 16) & 0xFF, g = (rgb[x] >> 8) & 0xFF, b = rgb[x] & 0xFF;
          const uint32_t v = format_ == 4 ? ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)
                                          : ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
          out[2 * x] = static_cast<uint8_t>(v);
          out[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        }
        return out;
      default:
        return line;
    }
  }

 private:
  uint8_t IndexOf(uint32_t argb) {
    const uint32_t rgb = argb & 0x00FFFFFF;
    if (rgb == runColour_) return runIndex_;
    int best = 0, bestDistance = 1 << 30;
    for (size_t i = 0; i < palette_.size(); ++i) {
      const int dr =
          static_cast<int>((rgb >> 16) & 0xFF) - static_cast<int>((palette_[i] >> 16) & 0xFF);
      const int dg =
          static_cast<int>((rgb >> 8) & 0xFF) - static_cast<int>((palette_[i] >> 8) & 0xFF);
      const int db = static_cast<int>(rgb & 0xFF) - static_cast<int>(palette_[i] & 0xFF);
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(i);
      }
    }
    runColour_ = rgb;
    runIndex_ = static_cast<uint8_t>(best);
    return runIndex_;
  }

  int format_;
  std::span<const uint32_t> palette_;
  std::vector<uint8_t> row_;
  uint32_t runColour_ = 0xFFFFFFFF;
  uint8_t runIndex_ = 0;
};

// The floor's file: the headers' room, then the picture's rows from the bottom, encoded and
// handed on in chunks of about 4 MiB through the same temporary-file, sync and rename path.
void WriteFloor(const std::string& path, const QImage& picture, int format,
                const BmpLayout& layout) {
  PlainEncoder encoder(format, layout);
  std::vector<uint8_t> chunk(layout.PixelOffset, 0);
  chunk.reserve(4 << 20);
  WriteWholeFile(
      path,
      [&](const ChunkSink& sink) {
        for (int y = picture.height() - 1; y >= 0; --y) {
          const uint8_t* row = encoder.Row(picture, y);
          chunk.insert(chunk.end(), row, row + layout.RowBytes);
          if (chunk.size() + layout.RowBytes > chunk.capacity() || y == 0) {
            if (!sink(chunk.data(), chunk.size())) return;
            chunk.clear();
          }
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
  // The floor's picture, its pages touched once before the rounds.
  QImage picture(kSide, kSide, DrawingFormat(format));
  picture.fill(Qt::white);
  std::vector<double> exports, floors, exportsCpu, floorsCpu;
  double peak = 0;
  const auto exportOnce = [&] {
    ResetPeakMemory();
    const double before = PeakMemoryBytes();
    WriteBoardBitmap(path, kSide, kSide, format, draw, {}, 7874);
    peak = std::max(peak, PeakMemoryBytes() - before);
  };
  const int bandRows = static_cast<int>(
      std::max<qsizetype>(1, static_cast<qsizetype>(kDefaultBandBytes) / picture.bytesPerLine()));
  const auto floor = [&] {
    QImage band(kSide, bandRows, DrawingFormat(format));
    band.fill(Qt::white);
    benchmark::DoNotOptimize(band.constBits());
    DrawWhole(picture, format, draw);
    WriteFloor(floorFile.string(), picture, format, *layout);
  };
  for (auto _ : state)
    bench::TimedInTurn(exportOnce, exports, exportsCpu, floor, floors, floorsCpu,
                       bench::ProcessCpuMs);
  const std::string sha = Sha256Of(exported);
  std::filesystem::remove(exported);
  std::filesystem::remove(floorFile);
  state.counters["export_s"] = bench::Median(exports) / 1000;
  state.counters["floor_s"] = bench::Median(floors) / 1000;
  state.counters["export_cpu_s"] = bench::Median(exportsCpu) / 1000;
  state.counters["floor_cpu_s"] = bench::Median(floorsCpu) / 1000;
  state.counters["ratio"] = bench::MedianRatio(exports, floors);
  state.counters["cpu_ratio"] = bench::MedianRatio(exportsCpu, floorsCpu);
  state.counters["peak_MiB"] = peak / (1 << 20);
  state.counters["file_MiB"] = static_cast<double>(layout->FileSize) / (1 << 20);
  state.counters["drawn_MiB"] = static_cast<double>(picture.sizeInBytes()) / (1 << 20);
  state.counters["peak_per_drawn"] = peak / static_cast<double>(picture.sizeInBytes());
  state.SetLabel("sha256 " + sha);
  if (*kRecordedSha256[format - 1] && sha != kRecordedSha256[format - 1])
    state.SkipWithError(("the file differs from the recorded one (sha256 " + sha + ")").c_str());
}
BENCHMARK(BM_Export9999)->DenseRange(1, 7)->Iterations(7)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  static const char* const kDepths[] = {"1bit", "4bit", "8bit", "15bit", "16bit", "24bit", "32bit"};
  std::vector<nb::bench::CounterRow> rows;
  for (int format = 1; format <= 7; ++format) {
    const std::string run = "BM_Export9999/" + std::to_string(format);
    const std::string depth = kDepths[format - 1];
    rows.push_back({run, "cpu_ratio", "bitmap_export_" + depth, 2});
    rows.push_back({run, "peak_per_drawn", "bitmap_export_" + depth + "_peak_per_drawn", 1});
  }
  return nb::bench::QtBenchmarkMain(argc, argv, rows);
}
