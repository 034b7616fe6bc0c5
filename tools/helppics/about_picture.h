// The help dialog's about picture: the main window on the dialog texture, the program's name
// and its version.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace nb {

inline constexpr int kAboutWidth = 601;
inline constexpr int kAboutHeight = 460;
// Where the version line stands.
inline const QRect kAboutVersionLine(0, 432, kAboutWidth, 22);

// Window: the main window's picture; Version: the program's version, shown after "Version".
QImage AboutPicture(const QImage& window, const QPixmap& texture, const QString& version);

}  // namespace nb
