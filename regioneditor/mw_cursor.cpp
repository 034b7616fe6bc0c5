#include "regioneditor/mw_cursor.h"

#include <QLabel>

#include "regioneditor/mw_bitmap.h"

namespace mw {

TCursorForm::TCursorForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kSize, kSize);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::red);
  setPalette(pal);
}

QRegion TCursorForm::CrossHairShape(int32_t gap) {
  constexpr int w = kSize, h = kSize;
  QRegion r = QRegion(0, 0, w, h, QRegion::Ellipse) - QRegion(1, 1, w - 2, h - 2, QRegion::Ellipse);
  r += QRegion(0, h / 2 - 1, w - 1, 1);
  r += QRegion(w / 2 - 1, 0, 1, h - 1);
  if (gap != 0) r -= QRegion(w / 2 - gap, h / 2 - gap, 2 * gap - 1, 2 * gap - 1);
  return r;
}

void TCursorForm::SetCrossHairGap(int32_t gap) {
  shape_ = CrossHairShape(gap);
  setMask(shape_);
  update();
}

void TCursorForm::PlaceOnPoint(TRegionPoint p, TBitmapForm& bitmap) {
  bitmap.Label_Coord()->setText(QString::asprintf("X: %d  Y: %d", p.x, p.y));
  const QPoint s = bitmap.Panel_Image()->mapToGlobal(QPoint(p.x, p.y));
  move(s.x() - kSize / 2 + 1, s.y() - kSize / 2 + 1);
}

}  // namespace mw
