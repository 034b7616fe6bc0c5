// Loading the picture the regions are drawn over: a Windows bitmap file.
#pragma once

#include <QImage>
#include <QString>

namespace mw {

struct BitmapFile {
  QImage Image;
  // The file's pixels do not follow its colour table at once. A skin built from it shows the
  // picture shifted: the resource compiler drops only the file header, gap and all.
  bool PixelGap = false;
};

// The decoded picture. A file that cannot be opened fails with the platform's open error,
// anything that is no readable bitmap with "Bitmap ist ungültig" (both nb::FileError).
BitmapFile ReadBitmapFile(const QString& path);

}  // namespace mw
