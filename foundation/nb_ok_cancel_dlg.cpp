/*
 * Builds the shared OK/Cancel dialog from its generated form and exposes the form's widgets under
 * public names. It gives the texture to both backgrounds, maps the buttons to the results mrOk and
 * mrCancel, and centres the dialog on its first shown event. An application-wide event filter
 * swallows tool tips for this window while showHint_, copied from the global option at each
 * activation, is off.
 */
#include "foundation/nb_ok_cancel_dlg.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "platform/message_dialog.h"
#include "ui_nb_ok_cancel_dlg.h"

namespace nb {

// globalShowHint is kept as a reference, so the bool it names must outlive the dialog.
TOKCancelDlg::TOKCancelDlg(const bool& globalShowHint, const QPixmap& bkgndImage, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TOKCancelDlg>()),
      globalShowHint_(globalShowHint),
      bkgndImage_(bkgndImage) {
  ui_->setupUi(this);
  Background_Client = ui_->Background_Client;
  Panel_Bottom = ui_->Panel_Bottom;
  Background_Bottom = ui_->Background_Bottom;
  OKBtn = ui_->OKBtn;
  CancelBtn = ui_->CancelBtn;
  // Lowered below its siblings, so they paint on top of the texture.
  Background_Bottom->lower();
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFixedSize(313, 214);
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
  // Esc and the close box also reach reject(), so every way out except OK ends with mrCancel.
  connect(CancelBtn, &QPushButton::clicked, this, &TOKCancelDlg::reject);
  // Hints are tool tips; while they are off, this dialog's tool tip events go nowhere.
  qApp->installEventFilter(this);
  FormCreate();
}

TOKCancelDlg::~TOKCancelDlg() = default;

void TOKCancelDlg::FormCreate() {
  SetBkgndImage(bkgndImage_);
}

void TOKCancelDlg::SetBkgndImage(const QPixmap& image) {
  bkgndImage_ = image;
  Background_Client->SetBkgndImage(image);
  Background_Bottom->SetBkgndImage(image);
}

void TOKCancelDlg::FormActivate() {
  // Copied at each activation, so a change to the option takes effect the next time the dialog
  // becomes active.
  showHint_ = globalShowHint_;
}

void TOKCancelDlg::reject() {
  done(mrCancel);
}

bool TOKCancelDlg::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(event);
}

bool TOKCancelDlg::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on the whole application, so the window() check limits the swallowing to tool
  // tips of this dialog's own widgets.
  if (event->type() == QEvent::ToolTip && !showHint_ && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this)
    return true;
  return QDialog::eventFilter(watched, event);
}

void TOKCancelDlg::showEvent(QShowEvent* event) {
  // Centres only once, on the first show the program asks for; shows from the window system leave
  // the position alone. Example: a 1920x1080 screen at 0,0 puts the 313x214 dialog at 803,433.
  if (!centred_ && !event->spontaneous()) {
    centred_ = true;
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      const QRect s = screen->geometry();
      move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
  }
  QDialog::showEvent(event);
}

}  // namespace nb
