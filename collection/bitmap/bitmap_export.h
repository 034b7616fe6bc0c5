// The board as a bitmap file: the size dialog, a picture of the chosen size drawn by the board
// renderer, and the BMP file in the chosen depth.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

#include <QPixmap>

#include "platform/row_window.h"

class QPainter;
class QPixmap;
class QWidget;

namespace nb {

// Draws the board so that it fills the picture of width x height; style is the pixel format
// number 1..7, which is also the renderer's style. At 8 bits and below the painter comes
// without the Antialiasing and TextAntialiasing hints so that every pixel is a palette colour;
// Qt's glyphs do not follow the hint, so the drawing gives its fonts QFont::NoAntialias then.
// It is called once per band with the painter clipped to that band, and draws the whole
// picture the same way every time.
using DrawBoardFn = std::function<void(QPainter& painter, int width, int height, int style)>;

// Gives the memory the picture is drawn in: rows of rowBytes (or more), of which a window of
// windowRows rows has memory at a time. Null or invalid when it cannot be had.
using BitmapAllocator =
    std::function<std::unique_ptr<RowWindow>(size_t rowBytes, int rows, int windowRows)>;

// A failure the user is told about, with a German message for the application's error box.
class BitmapExportError : public std::runtime_error {
 public:
  explicit BitmapExportError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The memory of one band when the caller names no band size.
inline constexpr size_t kDefaultBandBytes = 32 * 1024 * 1024;

// Draws and writes the file through a temporary file renamed into place; a failure leaves an
// existing file as it was and throws BitmapExportError, or FileError when the file cannot be
// written. The picture is drawn and written in bands of bandRows rows (0: about 32 MiB of
// pixels each), each the same pixels as that part of one picture drawn at once, so a picture
// of any size takes the memory of one band. PixelsPerMetre goes into the header for both
// directions.
void WriteBoardBitmap(const QString& fileName, int width, int height, int pixelFormat,
                      const DrawBoardFn& draw, const BitmapAllocator& allocate = {},
                      int32_t pixelsPerMetre = 0, int bandRows = 0);

// The whole export. False when the dialog was cancelled; then no file is touched.
bool ExportBitmap(QWidget* owner, const bool& globalShowHint, const QPixmap& bkgndImage,
                  const QString& fileName, const DrawBoardFn& draw);

}  // namespace nb
