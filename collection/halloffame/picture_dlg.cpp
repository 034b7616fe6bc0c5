#include "collection/halloffame/picture_dlg.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "collection/halloffame/rx_switch.h"

namespace nb {

namespace {

constexpr int kSwitchOnMs = 200;
constexpr int kSwitchOffMs = 100;

bool IsEnter(const QKeyEvent* e) {
  return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

}  // namespace

TPictureDlg::TPictureDlg(int tag, const PictureLoader& loadPicture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), tag_(tag), loadPicture_(loadPicture) {
  setModal(true);
}

void TPictureDlg::FormCreate(QLabel* background, TRxSwitch* okSwitch, uint32_t switchOff,
                             uint32_t switchOn) {
  const QPixmap picture = QPixmap::fromImage(loadPicture_(static_cast<uint32_t>(tag_)));
  background->setPixmap(picture);
  background->setGeometry(0, 0, picture.width(), picture.height());
  switch_ = okSwitch;
  switch_->SetPictures(QPixmap::fromImage(loadPicture_(switchOn)),
                       QPixmap::fromImage(loadPicture_(switchOff)));
  connect(switch_, &TRxSwitch::clicked, this, &TPictureDlg::RxSwitch_OKOn);
  // The form sees the keys before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TPictureDlg::Wait(int ms) {
  // Messages keep being handled while the switch is shown.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void TPictureDlg::RxSwitch_OKOn() {
  if (closing_) return;
  closing_ = true;
  switch_->SetStateOn(true);
  Wait(kSwitchOnMs);
  switch_->SetStateOn(false);
  Wait(kSwitchOffMs);
  closing_ = false;
  done(QDialog::Accepted);
}

void TPictureDlg::keyPressEvent(QKeyEvent* event) {
  if (IsEnter(event)) {
    event->accept();
    RxSwitch_OKOn();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TPictureDlg::eventFilter(QObject* watched, QEvent* event) {
  // Enter never reaches a control: the name edit does not react to it.
  if (event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
    RxSwitch_OKOn();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TPictureDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* screen = this->screen()) move(screen->geometry().center() - rect().center());
}

}  // namespace nb
