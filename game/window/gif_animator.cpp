#include "game/window/gif_animator.h"

#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

namespace nb {

TGifAnimator::TGifAnimator(QWidget* parent) : QWidget(parent) {}

bool TGifAnimator::LoadFrames(const QString& file) {
  frames_.clear();
  DropBackdrop();
  QImageReader reader(file);
  for (QImage image = reader.read(); !image.isNull(); image = reader.read())
    frames_.push_back({QPixmap::fromImage(image), reader.nextImageDelay()});
  current_ = 0;
  if (shown_) TakeBackdrop();
  UpdateTimer();
  update();
  return !frames_.empty();
}

int TGifAnimator::FrameDelay() const {
  return frames_.empty() ? 0 : frames_[current_].Delay;
}

void TGifAnimator::SetFrame(int frame) {
  if (frame < 0 || frame >= FrameCount() || frame == current_) return;
  current_ = frame;
  update();
  UpdateTimer();
}

void TGifAnimator::SetAnimating(bool on) {
  animating_ = on;
  UpdateTimer();
}

void TGifAnimator::UpdateTimer() {
  const bool tick = animating_ && FrameCount() > 1 && shown_;
  if (!tick) {
    timer_.stop();
    return;
  }
  // A frame without a delay would spin; it stays as long as the usual one.
  const int delay = FrameDelay() > 0 ? FrameDelay() : 100;
  if (timer_.isActive() && delay == timerDelay_) return;
  timerDelay_ = delay;
  timer_.start(delay, Qt::CoarseTimer, this);
}

void TGifAnimator::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
  current_ = (current_ + 1) % FrameCount();
  update();
  UpdateTimer();
}

void TGifAnimator::paintEvent(QPaintEvent*) {
  if (takingBackdrop_ || frames_.empty()) return;
  QPainter p(this);
  if (!opaque_.empty())
    p.drawPixmap(0, 0, opaque_[current_]);
  else
    p.drawPixmap(0, 0, frames_[current_].Picture);
}

void TGifAnimator::TakeBackdrop() {
  DropBackdrop();
  if (!parentWidget() || frames_.empty()) return;
  // What the parent and the siblings paint here, without this picture.
  takingBackdrop_ = true;
  const QPixmap beneath = parentWidget()->grab(geometry());
  takingBackdrop_ = false;
  opaque_.reserve(frames_.size());
  for (const Frame& f : frames_) {
    QPixmap composed = beneath;
    QPainter p(&composed);
    p.drawPixmap(0, 0, f.Picture);
    opaque_.push_back(composed);
  }
  setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TGifAnimator::DropBackdrop() {
  opaque_.clear();
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TGifAnimator::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  shown_ = true;
  TakeBackdrop();
  UpdateTimer();
}

void TGifAnimator::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  shown_ = false;
  UpdateTimer();
}

// Elsewhere something else lies beneath: the frames draw over it until the next showing.
void TGifAnimator::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  DropBackdrop();
}

void TGifAnimator::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  DropBackdrop();
}

}  // namespace nb
