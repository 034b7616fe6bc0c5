/*
 * Composes the about picture: the texture tiles the 601 by 460 canvas, the window picture is
 * shrunk and centred near the top, and the name and version are written below it.
 */
#include "tools/helppics/about_picture.h"

#include <QPainter>

namespace nb {

QImage AboutPicture(const QImage& window, const QPixmap& texture, const QString& version) {
  QImage about(kAboutWidth, kAboutHeight, QImage::Format_RGB32);
  QPainter p(&about);
  p.fillRect(about.rect(), QBrush(texture));
  const QImage small = window.scaled(380, 380, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // A 1000 by 800 window fits as 380 by 304 and is drawn at x = (601 - 380) / 2 = 110.
  p.drawImage((kAboutWidth - small.width()) / 2, 20, small);
  QFont f = p.font();
  f.setPixelSize(28);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(128, 0, 128));
  p.drawText(QRect(0, 400, kAboutWidth, 36), Qt::AlignCenter, QStringLiteral("Numbra Sudoku"));
  f.setPixelSize(14);
  f.setBold(false);
  p.setFont(f);
  p.drawText(kAboutVersionLine, Qt::AlignCenter, QStringLiteral("Version %1").arg(version));
  p.end();
  return about;
}

}  // namespace nb
