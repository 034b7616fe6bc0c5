/*
 * Builds the help dialog from its designer form, at a fixed 472 by 729 pixels, and centres it on
 * the primary screen's free area.
 */
#include "regioneditor/mw_hilfe.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui_mw_hilfe.h"

namespace mw {

THelpDlg::THelpDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ui_(new Ui::THelpDlg) {
  ui_->setupUi(this);
  setFixedSize(472, 729);
  // Screen-centred, not over the owner.
  move(QGuiApplication::primaryScreen()->availableGeometry().center() - rect().center());
}

THelpDlg::~THelpDlg() = default;

}  // namespace mw
