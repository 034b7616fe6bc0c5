#include "collection/bitmap/bitmap_export.h"

#include <QPainter>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "collection/bitmap/bitmap_size_dlg.h"
#include "collection/bitmap/bmp_writer.h"
#include "platform/busy_cursor.h"
#include "platform/file_io.h"
#include "platform/message_dialog.h"

namespace nb {

namespace {

constexpr int kMonoFormat = 1;
constexpr int kLastPaletteFormat = 3;  // 8 bits
constexpr int k24BitFormat = 6;

// At 24 bits the picture is drawn in the file's own byte order (blue, green, red), so its rows
// go out as they are. The black-and-white picture holds nothing but black and white, which a
// grey level keeps exactly in a quarter of the memory. Every other depth is encoded from RGB32.
QImage::Format DrawingFormat(int pixelFormat) {
  if (pixelFormat == k24BitFormat) return QImage::Format_BGR888;
  if (pixelFormat == kMonoFormat) return QImage::Format_Grayscale8;
  return QImage::Format_RGB32;
}

// Enough rows for about 32 MiB of pixels: a big digit crosses few bands, and each band it
// crosses draws it again, yet the picture takes a fraction of its size.
int DefaultBandRows(size_t rowBytes) {
  return static_cast<int>(std::max<size_t>(1, kDefaultBandBytes / rowBytes));
}

std::unique_ptr<RowWindow> Allocate(const BitmapAllocator& allocate, size_t rowBytes, int rows,
                                    int windowRows, const QString& noMemory) {
  std::unique_ptr<RowWindow> memory;
  try {
    memory = allocate ? allocate(rowBytes, rows, windowRows)
                      : std::make_unique<RowWindow>(rowBytes, rows, windowRows);
  } catch (const std::bad_alloc&) {
    memory.reset();
  }
  if (!memory || !memory->IsValid() || memory->RowBytes() < rowBytes || memory->Rows() != rows ||
      memory->WindowRows() < 1)
    throw BitmapExportError(noMemory);
  return memory;
}

// Draws rows top .. top + rows - 1 of the board onto the parked window. The painter works on
// the whole picture, whose band lies on the window, and is clipped to the band: the rasterizer
// sees the same picture for every band, so an antialiased edge gets the same pixels as in one
// picture drawn at once. Every band goes into the same memory, which most machines write much
// faster than fresh pages. The board covers every pixel of its picture.
void DrawBand(const RowWindow& memory, int top, int rows, int width, int height, int pixelFormat,
              const DrawBoardFn& draw) {
  QImage picture(memory.BandOrigin(top), width, height, static_cast<qsizetype>(memory.RowBytes()),
                 DrawingFormat(pixelFormat));
  QPainter painter(&picture);
  const bool palette = pixelFormat <= kLastPaletteFormat;
  painter.setRenderHint(QPainter::Antialiasing, !palette);
  painter.setRenderHint(QPainter::TextAntialiasing, !palette);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, !palette);
  painter.setClipRect(QRect(0, top, width, rows));
  draw(painter, width, height, pixelFormat);
}

}  // namespace

void WriteBoardBitmap(const QString& fileName, int width, int height, int pixelFormat,
                      const DrawBoardFn& draw, const BitmapAllocator& allocate,
                      int32_t pixelsPerMetre, int bandRows) {
  const auto depth = BmpDepthOfPixelFormat(pixelFormat);
  if (!depth)
    throw BitmapExportError(QStringLiteral("Unbekanntes Bildformat %1.").arg(pixelFormat));
  const QString tooLarge =
      QStringLiteral("Eine Bitmap von %1 × %2 Pixeln kann nicht erstellt werden.")
          .arg(width)
          .arg(height);
  const auto layout = ComputeBmpLayout(width, height, *depth);
  if (width < 1 || height < 1 || !layout) throw BitmapExportError(tooLarge);
  const QString noMemory =
      QStringLiteral("Für eine Bitmap von %1 × %2 Pixeln ist nicht genug Arbeitsspeicher frei.")
          .arg(width)
          .arg(height);

  // A picture of the widest size takes many seconds.
  const BusyCursor busy;
  const BmpFrame frame{width, height, pixelsPerMetre};
  const size_t pixelBytes =
      static_cast<size_t>(QImage::toPixelFormat(DrawingFormat(pixelFormat)).bitsPerPixel() / 8);
  const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
  try {
    // The memory exists before the file is touched.
    const int rows = std::min(bandRows > 0 ? bandRows : DefaultBandRows(rowBytes), height);
    const std::unique_ptr<RowWindow> memory = Allocate(allocate, rowBytes, height, rows, noMemory);
    const int band = std::min(rows, memory->WindowRows());
    bool unmapped = !memory->Park();
    auto drawBand = [&](int top, int count) -> const uint8_t* {
      if (unmapped) return nullptr;
      DrawBand(*memory, top, count, width, height, pixelFormat, draw);
      return memory->WindowBase();
    };
    // Bands are drawn from the bottom, the order the file holds the rows in.
    std::function<bool(const BmpByteSink&)> write;
    if (pixelFormat == k24BitFormat) {
      write = [&](const BmpByteSink& toFile) {
        int drawnTop = height;
        return WriteBmpEncodedRows(
            frame, *depth,
            [&](int32_t y) -> const uint8_t* {
              if (y < drawnTop) {
                const int top = std::max(0, y - band + 1);
                if (!drawBand(top, y - top + 1)) return nullptr;
                drawnTop = top;
              }
              uint8_t* line =
                  memory->WindowBase() + static_cast<size_t>(y - drawnTop) * memory->RowBytes();
              std::fill(line + rowBytes, line + layout->RowBytes, uint8_t{0});
              return line;
            },
            toFile);
      };
    } else if (pixelFormat == kMonoFormat) {
      write = [&](const BmpByteSink& toFile) {
        return WriteBmpMonoBands(
            frame, band,
            [&](int32_t top, int32_t count) {
              const uint8_t* pixels = drawBand(top, count);
              if (!pixels) return BmpGreyPixels{};
              return BmpGreyPixels{pixels, width, count, memory->RowBytes()};
            },
            toFile);
      };
    } else {
      write = [&](const BmpByteSink& toFile) {
        return WriteBmpBands(
            frame, *depth, band,
            [&](int32_t top, int32_t count) {
              const uint8_t* pixels = drawBand(top, count);
              if (!pixels) return BmpPixels{};
              return BmpPixels{reinterpret_cast<const uint32_t*>(pixels), width, count,
                               memory->RowBytes() / pixelBytes};
            },
            toFile);
      };
    }
    WriteWholeFile(
        fileName.toStdString(),
        [&](const ChunkSink& sink) {
          bool refused = false;
          const bool whole = write([&](const uint8_t* data, size_t size) {
            refused = !sink(data, size);
            return !refused;
          });
          // A refused chunk is the writer's error; anything else must not leave a part.
          if (unmapped) throw BitmapExportError(noMemory);
          if (!whole && !refused) throw BitmapExportError(tooLarge);
        },
        FileErrorTexts::OpenCreate);
  } catch (const std::bad_alloc&) {
    throw BitmapExportError(noMemory);
  }
}

bool ExportBitmap(QWidget* owner, const bool& globalShowHint, const QPixmap& bkgndImage,
                  const QString& fileName, const DrawBoardFn& draw) {
  int result;
  {
    TBitmapSizeDlg dlg(globalShowHint, bkgndImage, owner);
    result = dlg.exec();
  }
  if (result != mrOk) return false;
  const TBitmapSizeState& s = BitmapSizeState();
  WriteBoardBitmap(fileName, s.BitmapWidth, s.BitmapHeight, s.BitmapPixelFormat, draw, {},
                   s.PixelsPerMetre);
  return true;
}

}  // namespace nb
