#include "collection/bitmap/bitmap_export.h"

#include <QPainter>

#include <new>

#include "collection/bitmap/bitmap_size_dlg.h"
#include "collection/bitmap/bmp_writer.h"
#include "platform/file_io.h"
#include "platform/message_dialog.h"

namespace nb {

namespace {

constexpr int kLastPaletteFormat = 3;  // 8 bits

QImage AllocateRgb32(int width, int height) {
  return QImage(width, height, QImage::Format_RGB32);
}

}  // namespace

void WriteBoardBitmap(const QString& fileName, int width, int height, int pixelFormat,
                      const DrawBoardFn& draw, const BitmapAllocator& allocate) {
  const auto depth = BmpDepthOfPixelFormat(pixelFormat);
  if (!depth)
    throw BitmapExportError(QStringLiteral("Unbekanntes Bildformat %1.").arg(pixelFormat));
  const QString tooLarge =
      QStringLiteral("Eine Bitmap von %1 × %2 Pixeln kann nicht erstellt werden.")
          .arg(width)
          .arg(height);
  if (width < 1 || height < 1 || !ComputeBmpLayout(width, height, *depth))
    throw BitmapExportError(tooLarge);
  const QString noMemory =
      QStringLiteral("Für eine Bitmap von %1 × %2 Pixeln ist nicht genug Arbeitsspeicher frei.")
          .arg(width)
          .arg(height);

  QImage image;
  try {
    image = allocate ? allocate(width, height) : AllocateRgb32(width, height);
  } catch (const std::bad_alloc&) {
    image = QImage();
  }
  if (image.isNull() || image.width() != width || image.height() != height)
    throw BitmapExportError(noMemory);
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) {
    image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) throw BitmapExportError(noMemory);
  }
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    const bool palette = pixelFormat <= kLastPaletteFormat;
    painter.setRenderHint(QPainter::Antialiasing, !palette);
    painter.setRenderHint(QPainter::TextAntialiasing, !palette);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !palette);
    draw(painter, width, height, pixelFormat);
  }

  const BmpPixels pixels{reinterpret_cast<const uint32_t*>(image.constBits()), width, height,
                         static_cast<size_t>(image.bytesPerLine() / 4)};
  try {
    WriteWholeFile(
        fileName.toStdString(),
        [&](const ChunkSink& sink) {
          bool refused = false;
          const bool whole = WriteBmp(pixels, *depth, [&](const uint8_t* data, size_t size) {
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
  WriteBoardBitmap(fileName, s.BitmapWidth, s.BitmapHeight, s.BitmapPixelFormat, draw);
  return true;
}

}  // namespace nb
