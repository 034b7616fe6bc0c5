#include "game/window/frame_controls.h"

#include <QPainter>

namespace nb {

namespace {

// One bevel line around R (right and bottom edges inclusive): TopLeft on the top and left
// edge, BottomRight on the bottom and right edge.
void BevelRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.left(), r.bottom(), r.left(), r.top());
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.setPen(bottomRight);
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
  p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
}

}  // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  QRect r = rect();
  BevelRect(p, r, pal.color(QPalette::Light), pal.color(QPalette::Dark));
  r.adjust(1 + kBorderWidth, 1 + kBorderWidth, -1 - kBorderWidth, -1 - kBorderWidth);
  if (r.width() > 0 && r.height() > 0)
    BevelRect(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
}

TBevel::TBevel(QWidget* parent) : QWidget(parent) {}

void TBevel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  BevelRect(p, rect(), pal.color(QPalette::Dark), pal.color(QPalette::Light));
}

}  // namespace nb

#include <QImage>
#include <QPaintEvent>

namespace nb {

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::SetPicture(const QImage* picture) {
  picture_ = picture;
  update();
}

void TImage::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (!picture_ || picture_->isNull()) {
    p.fillRect(event->rect(), Qt::black);
    return;
  }
  for (const QRect& r : QRegion(event->rect()).subtracted(QRegion(picture_->rect())))
    p.fillRect(r, Qt::black);
  p.drawImage(event->rect().topLeft(), *picture_, event->rect());
}

}  // namespace nb
