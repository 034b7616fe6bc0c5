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
  setFixedSize(167, 113);
  // Screen-centred, not over the owner.
  move(QGuiApplication::primaryScreen()->availableGeometry().center() - rect().center());
  // FormCreate.
  if (owner_.CurrentRegion && owner_.CurrentRegion->Count() > 0)
    StartPoint = owner_.CurrentRegion->GetPoint(0);
  for (QSpinBox* edit : {ui_->SpinEdit_HorzMove, ui_->SpinEdit_VertMove})
    connect(edit, &QSpinBox::valueChanged, this,
            [this] { nb::Guarded(this, [this] { SpinEdit_MoveChange(); }); });
}

TMoveRgnDlg::~TMoveRgnDlg() = default;

void TMoveRgnDlg::SpinEdit_MoveChange() {
  const TRegionPoint now =
      TRegionPoint::FromInts(ui_->SpinEdit_HorzMove->value(), ui_->SpinEdit_VertMove->value());
  ShiftRegion(static_cast<int16_t>(now.x - LastOffset.x),
              static_cast<int16_t>(now.y - LastOffset.y));
  LastOffset = now;
}

void TMoveRgnDlg::ShiftRegion(int16_t dx, int16_t dy) {
  TCoordList* region = owner_.CurrentRegion;
  if (!region) return;
  for (int32_t i = 0; i < region->Count(); ++i) {
    const TRegionPoint p = region->GetPoint(i);
    region->SetPoint(i, TRegionPoint::FromInts(p.x + dx, p.y + dy));
  }
  owner_.UpdateDisplay(true);
}

void TMoveRgnDlg::done(int result) {
  if (result != QDialog::Accepted && owner_.CurrentRegion && owner_.CurrentRegion->Count() > 0) {
    // Every point moved by the same amounts, so this undoes it also after 16-bit wrapping.
    const TRegionPoint p0 = owner_.CurrentRegion->GetPoint(0);
    ShiftRegion(static_cast<int16_t>(StartPoint.x - p0.x),
                static_cast<int16_t>(StartPoint.y - p0.y));
  }
  QDialog::done(result);
}

}  // namespace mw
