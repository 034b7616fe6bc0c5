// Loading the picture the regions are drawn over: a Windows bitmap file.
#pragma once

#include <QImage>
#include <QString>

namespace mw {

// The decoded picture. A file that cannot be opened fails with the platform's open error,
// anything that is no readable bitmap with "Bitmap ist ungültig" (both nb::FileError).
QImage LoadBitmapFile(const QString& path);

}  // namespace mw
