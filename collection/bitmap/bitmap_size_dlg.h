// TBitmapSizeDlg ("Bildgröße"): asks for the exported bitmap's size, in pixels or as centimetres
// at a resolution, and its colour depth. The values live on in module state for the whole run,
// so the next export starts where the last confirmed one left off.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/nb_ok_cancel_dlg.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace Ui {
class TBitmapSizeDlg;
}

namespace nb {

// The module state of the dialog.
struct TBitmapSizeState {
  // What the export reads after an OK.
  int32_t BitmapWidth = 0;
  int32_t BitmapHeight = 0;
  uint8_t BitmapPixelFormat = 6;  // 1..7, the index of the format list + 1
  int32_t PixelsPerMetre = 0;
  // Keeps the change handlers from reacting to values they set themselves.
  bool BitmapSizeUpdating = false;
  // The values of the last OK; the check box returns to SavedPixelWidth and SavedPixelHeight.
  int32_t SavedPixelWidth = 0;
  int32_t SavedPixelHeight = 0;
  double SavedWidthCm = 0;
  double SavedHeightCm = 0;
  int32_t SavedResolution = 0;
  bool HaveSavedValues = false;
};

// The one state of the run (tests reset it by assigning a fresh one).
TBitmapSizeState& BitmapSizeState();

// x to the nearest integer, halves to the even neighbour.
int32_t RoundHalfEven(double x);

// The entries of the format list, pixel format N at index N - 1.
inline constexpr int kBitmapPixelFormatCount = 7;

class TBitmapSizeDlg : public TOKCancelDlg {
  Q_OBJECT

 public:
  TBitmapSizeDlg(const bool& globalShowHint, const QPixmap& bkgndImage, QWidget* parent = nullptr);
  ~TBitmapSizeDlg() override;

  // The form's controls, under their form names.
  QSpinBox* RxSpinEdit_PixelBreite = nullptr;
  QSpinBox* RxSpinEdit_PixelHoehe = nullptr;
  QDoubleSpinBox* RxSpinEdit_Breite = nullptr;
  QDoubleSpinBox* RxSpinEdit_Hoehe = nullptr;
  QDoubleSpinBox* RxSpinEdit_Aufloesung = nullptr;
  QCheckBox* CheckBox_Proportionen_erhalten = nullptr;
  QComboBox* ComboBox_PixelFormat = nullptr;

 private:
  void FormCreate();
  void ConnectHandlers();
  void RxSpinEdit_PixelBreiteChange();
  void RxSpinEdit_PixelHoeheChange();
  void RxSpinEdit_BreiteChange();
  void RxSpinEdit_HoeheChange();
  void RxSpinEdit_AufloesungChange();
  void RxSpinEdit_BreiteExit(QDoubleSpinBox* edit);
  void CheckBox_Proportionen_erhaltenClick(bool checked);
  void ComboBox_PixelFormatChange(int index);
  void OKBtnClick();

  std::unique_ptr<Ui::TBitmapSizeDlg> ui_;
};

}  // namespace nb
