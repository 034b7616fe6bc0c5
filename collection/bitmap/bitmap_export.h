// The board as a bitmap file: the size dialog, a picture of the chosen size drawn by the board
// renderer, and the BMP file in the chosen depth.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <stdexcept>

#include <QPixmap>

class QPainter;
class QPixmap;
class QWidget;

namespace nb {

// Draws the board so that it fills the picture of width x height; style is the pixel format
// number 1..7, which is also the renderer's style. At 8 bits and below the painter comes
// without the Antialiasing and TextAntialiasing hints so that every pixel is a palette colour;
// Qt's glyphs do not follow the hint, so the drawing gives its fonts QFont::NoAntialias then.
using DrawBoardFn = std::function<void(QPainter& painter, int width, int height, int style)>;

// Allocates the picture of width x rows that the board is drawn into: the whole picture, or at
// 8 bits and below one band of it at a time. A null image means its memory cannot be had.
using BitmapAllocator = std::function<QImage(int width, int rows)>;

// A failure the user is told about, with a German message for the application's error box.
class BitmapExportError : public std::runtime_error {
 public:
  explicit BitmapExportError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Draws and writes the file through a temporary file renamed into place; a failure leaves an
// existing file as it was and throws BitmapExportError, or FileError when the file cannot be
// written. At 8 bits and below the picture is drawn and written in bands of bandRows rows (0:
// about 4 MiB of pixels each), each the same pixels as that part of one picture drawn at once;
// at 24 bits it is drawn in the file's own pixel layout, so it is held once at the file's size.
// PixelsPerMetre goes into the header for both directions.
void WriteBoardBitmap(const QString& fileName, int width, int height, int pixelFormat,
                      const DrawBoardFn& draw, const BitmapAllocator& allocate = {},
                      int32_t pixelsPerMetre = 0, int bandRows = 0);

// The whole export. False when the dialog was cancelled; then no file is touched.
bool ExportBitmap(QWidget* owner, const bool& globalShowHint, const QPixmap& bkgndImage,
                  const QString& fileName, const DrawBoardFn& draw);

}  // namespace nb
