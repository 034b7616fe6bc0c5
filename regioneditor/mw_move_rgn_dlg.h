// The move-region dialog: shifts every point of the current region live by the two offsets,
// and puts the region back exactly where it was on Cancel.
#pragma once

#include <QDialog>

#include <memory>

#include "regioneditor/region_model.h"

namespace Ui {
class TMoveRgnDlg;
}

namespace mw {

class TMainForm;

class TMoveRgnDlg : public QDialog {
  Q_OBJECT

 public:
  // Opened only while a point is selected, so the current region has a point 0.
  explicit TMoveRgnDlg(TMainForm& owner);
  ~TMoveRgnDlg() override;

  Ui::TMoveRgnDlg& Controls() const { return *ui_; }

  void SpinEdit_MoveChange();
  // Cancel (the button, Escape, the close box) undoes the shift; closing is always allowed.
  void done(int result) override;

 private:
  // ShiftRegion: every point of the current region moved, the new mask shown at once.
  void Shift(int16_t dx, int16_t dy);

  TMainForm& owner_;
  TRegionPoint startPoint_;
  TRegionPoint lastOffset_;
  std::unique_ptr<Ui::TMoveRgnDlg> ui_;
};

}  // namespace mw
