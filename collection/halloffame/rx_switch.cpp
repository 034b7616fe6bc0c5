#include "collection/halloffame/rx_switch.h"

#include <QMouseEvent>
#include <QPainter>

namespace nb {

TRxSwitch::TRxSwitch(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void TRxSwitch::SetPictures(const QPixmap& on, const QPixmap& off) {
  onPicture_ = on;
  offPicture_ = off;
  update();
}

void TRxSwitch::SetStateOn(bool on) {
  if (on_ == on) return;
  on_ = on;
  repaint();  // shown at once: the caller waits with the new picture on screen
}

void TRxSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, on_ ? onPicture_ : offPicture_);
}

void TRxSwitch::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
}

void TRxSwitch::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click) emit clicked();
}

}  // namespace nb
