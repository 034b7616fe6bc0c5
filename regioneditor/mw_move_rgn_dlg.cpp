/*
 * Moves the current region live while the two spin edits change, and puts it back when the dialog
 * closes without being accepted. The constructor records point 0 as the start. Each spin change
 * shifts the region by the difference from the offsets applied last. done() shifts it back by the
 * start minus the current point 0.
 */
#include "regioneditor/mw_move_rgn_dlg.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/error_box.h"
#include "regioneditor/mw_main.h"
#include "ui_mw_move_rgn_dlg.h"

namespace mw {

TMoveRgnDlg::TMoveRgnDlg(TMainForm& owner)
    : QDialog(&owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      owner_(owner),
      ui_(new Ui::TMoveRgnDlg) {
  ui_->setupUi(this);
  // The size is set before centring because the centring uses rect().
  setFixedSize(167, 113);
  // Screen-centred, not over the owner.
  move(QGuiApplication::primaryScreen()->availableGeometry().center() - rect().center());
  // FormCreate.
  if (const auto start = owner_.Session().CurrentRegionStart()) startPoint_ = *start;
  for (QSpinBox* edit : {ui_->SpinEdit_HorzMove, ui_->SpinEdit_VertMove})
    connect(edit, &QSpinBox::valueChanged, this,
            [this] { nb::Guarded(this, [this] { SpinEdit_MoveChange(); }); });
}

TMoveRgnDlg::~TMoveRgnDlg() = default;

void TMoveRgnDlg::SpinEdit_MoveChange() {
  const TRegionPoint now =
      TRegionPoint::FromInts(ui_->SpinEdit_HorzMove->value(), ui_->SpinEdit_VertMove->value());
  // Only the change is applied: horizontal going from 3 to 5 shifts the region by (2, 0).
  Shift(static_cast<int16_t>(now.x - lastOffset_.x), static_cast<int16_t>(now.y - lastOffset_.y));
  lastOffset_ = now;
}

void TMoveRgnDlg::Shift(int16_t dx, int16_t dy) {
  owner_.Session().MoveCurrentRegion(dx, dy);
  owner_.UpdateDisplay(true);
}

void TMoveRgnDlg::done(int result) {
  const auto p0 = owner_.Session().CurrentRegionStart();
  if (result != QDialog::Accepted && p0) {
    // Every point moved by the same amounts, so this undoes it also after 16-bit wrapping.
    Shift(static_cast<int16_t>(startPoint_.x - p0->x), static_cast<int16_t>(startPoint_.y - p0->y));
  }
  QDialog::done(result);
}

}  // namespace mw
