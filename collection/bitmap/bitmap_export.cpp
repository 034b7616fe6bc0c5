#include "collection/bitmap/bitmap_export.h"

#include <QPainter>

#include <algorithm>
#include <functional>
#include <new>

#include "collection/bitmap/bitmap_size_dlg.h"
#include "collection/bitmap/bmp_writer.h"
#include "platform/file_io.h"
#include "platform/message_dialog.h"

namespace nb {

namespace {

constexpr int kLastPaletteFormat = 3;  // 8 bits

constexpr int k24BitFormat = 6;

// Enough rows for about 4 MiB of pixels: few passes of the drawing, little memory.
int DefaultBandRows(int width) {
  constexpr qsizetype kBandBytes = 4 * 1024 * 1024;
  return static_cast<int>(std::max<qsizetype>(1, kBandBytes / (qsizetype{width} * 4)));
}

QImage Allocate(const BitmapAllocator& allocate, int width, int rows, QImage::Format format,
                const QString& noMemory) {
  QImage image;
  try {
    image = allocate ? allocate(width, rows) : QImage(width, rows, format);
  } catch (const std::bad_alloc&) {
    image = QImage();
  }
  if (image.isNull() || image.width() != width || image.height() != rows)
    throw BitmapExportError(noMemory);
  const bool usable = image.format() == format ||
                      (format == QImage::Format_RGB32 && image.format() == QImage::Format_ARGB32);
  if (!usable) {
    image = image.convertToFormat(format);
    if (image.isNull()) throw BitmapExportError(noMemory);
  }
  return image;
}

// Draws the board on white; top is the picture's row that lands on the image's first row.
void DrawInto(QImage& image, int top, int width, int height, int pixelFormat,
              const DrawBoardFn& draw) {
  image.fill(Qt::white);
  QPainter painter(&image);
  const bool palette = pixelFormat <= kLastPaletteFormat;
  painter.setRenderHint(QPainter::Antialiasing, !palette);
  painter.setRenderHint(QPainter::TextAntialiasing, !palette);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, !palette);
  if (top) painter.translate(0, -top);
  draw(painter, width, height, pixelFormat);
}

// Pixels of a whole RGB32 picture or band, as the writer reads them.
BmpPixels PixelsOf(const QImage& image) {
  return BmpPixels{reinterpret_cast<const uint32_t*>(image.constBits()), image.width(),
                   image.height(), static_cast<size_t>(image.bytesPerLine() / 4)};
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

  const BmpFrame frame{width, height, pixelsPerMetre};
  const bool palette = pixelFormat <= kLastPaletteFormat;
  // The picture, or the band it is drawn in, exists before the file is touched.
  QImage image;
  std::function<bool(const BmpByteSink&)> write;
  try {
    if (palette) {
      // Drawn without antialiasing, a band moved up by whole rows shows exactly its part of the
      // picture, so a few MiB of band stand in for the whole picture.
      const int rows = std::min(bandRows > 0 ? bandRows : DefaultBandRows(width), height);
      image = Allocate(allocate, width, rows, QImage::Format_RGB32, noMemory);
      write = [&, rows](const BmpByteSink& toFile) {
        return WriteBmpBands(
            frame, *depth, rows,
            [&](int32_t top, int32_t) {
              DrawInto(image, top, width, height, pixelFormat, draw);
              return PixelsOf(image);
            },
            toFile);
      };
    } else if (pixelFormat == k24BitFormat) {
      // Antialiased edges depend on where the picture starts, so it is drawn whole; at 24 bits
      // straight into the file's byte order (blue, green, red; rows padded to four bytes), so
      // the picture is held once at the file's size and its rows go out as they are.
      image = Allocate(allocate, width, height, QImage::Format_BGR888, noMemory);
      DrawInto(image, 0, width, height, pixelFormat, draw);
      write = [&](const BmpByteSink& toFile) {
        const size_t pixelBytes = static_cast<size_t>(width) * 3;
        return static_cast<uint32_t>(image.bytesPerLine()) == layout->RowBytes &&
               WriteBmpEncodedRows(
                   frame, *depth,
                   [&](int32_t y) -> const uint8_t* {
                     uchar* line = image.scanLine(y);
                     std::fill(line + pixelBytes, line + layout->RowBytes, uchar{0});
                     return line;
                   },
                   toFile);
      };
    } else {
      image = Allocate(allocate, width, height, QImage::Format_RGB32, noMemory);
      DrawInto(image, 0, width, height, pixelFormat, draw);
      write = [&](const BmpByteSink& toFile) {
        return WriteBmp(PixelsOf(image), *depth, toFile, pixelsPerMetre);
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
