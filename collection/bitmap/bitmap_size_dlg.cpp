#include "collection/bitmap/bitmap_size_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "base/scoped_value.h"
#include "platform/message_dialog.h"
#include "ui_bitmap_size_dlg.h"

namespace nb {

namespace {

constexpr int kClientWidth = 270;
constexpr int kClientHeight = 401;
constexpr int kPixelDigits = 4;
constexpr int kFontPixels = 11;
// Pixels per metre to pixels per centimetre, and an inch in metres.
constexpr double kPerCentimetre = 0.01;
constexpr double kInchMetres = 0.0254;

}  // namespace

TBitmapSizeState& BitmapSizeState() {
  static TBitmapSizeState state;
  return state;
}

int32_t RoundHalfEven(double x) {
  if (std::isnan(x)) return 0;
  // The default rounding mode rounds halves to the even neighbour.
  const double r = std::nearbyint(x);
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

TBitmapSizeDlg::TBitmapSizeDlg(const bool& globalShowHint, const QPixmap& bkgndImage,
                               QWidget* parent)
    : TOKCancelDlg(globalShowHint, bkgndImage, parent),
      ui_(std::make_unique<Ui::TBitmapSizeDlg>()) {
  auto* form = new QWidget(Background_Client);
  ui_->setupUi(form);
  form->move(0, 0);
  RxSpinEdit_PixelBreite = ui_->RxSpinEdit_PixelBreite;
  RxSpinEdit_PixelHoehe = ui_->RxSpinEdit_PixelHoehe;
  RxSpinEdit_Breite = ui_->RxSpinEdit_Breite;
  RxSpinEdit_Hoehe = ui_->RxSpinEdit_Hoehe;
  RxSpinEdit_Aufloesung = ui_->RxSpinEdit_Aufloesung;
  CheckBox_Proportionen_erhalten = ui_->CheckBox_Proportionen_erhalten;
  ComboBox_PixelFormat = ui_->ComboBox_PixelFormat;

  setWindowTitle(QStringLiteral("Bildgröße"));
  setFixedSize(kClientWidth, kClientHeight);
  // The form's positions are made for the 8-point dialog font.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(kFontPixels);
  setFont(font);
  QLocale german(QLocale::German, QLocale::Germany);
  german.setNumberOptions(QLocale::OmitGroupSeparator);
  for (QAbstractSpinBox* edit : {static_cast<QAbstractSpinBox*>(RxSpinEdit_PixelBreite),
                                 static_cast<QAbstractSpinBox*>(RxSpinEdit_PixelHoehe),
                                 static_cast<QAbstractSpinBox*>(RxSpinEdit_Breite),
                                 static_cast<QAbstractSpinBox*>(RxSpinEdit_Hoehe),
                                 static_cast<QAbstractSpinBox*>(RxSpinEdit_Aufloesung)})
    edit->setLocale(german);
  for (QSpinBox* edit : {RxSpinEdit_PixelBreite, RxSpinEdit_PixelHoehe})
    if (auto* line = edit->findChild<QLineEdit*>()) line->setMaxLength(kPixelDigits);

  QWidget* order[] = {RxSpinEdit_PixelBreite,
                      RxSpinEdit_PixelHoehe,
                      RxSpinEdit_Breite,
                      RxSpinEdit_Hoehe,
                      RxSpinEdit_Aufloesung,
                      CheckBox_Proportionen_erhalten,
                      ComboBox_PixelFormat,
                      OKBtn,
                      CancelBtn};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  RxSpinEdit_PixelBreite->setFocus();

  // OK saves the values before the dialog closes.
  disconnect(OKBtn, &QPushButton::clicked, this, nullptr);
  connect(OKBtn, &QPushButton::clicked, this, &TBitmapSizeDlg::OKBtnClick);

  FormCreate();
  // Only now: the start values above must not run the handlers.
  ConnectHandlers();
}

TBitmapSizeDlg::~TBitmapSizeDlg() {
  // Hiding the dialog on its way out takes the focus from an edit, which finishes its editing;
  // no handler may run on the half-destroyed form.
  for (QObject* control : std::initializer_list<QObject*>{
           RxSpinEdit_PixelBreite, RxSpinEdit_PixelHoehe, RxSpinEdit_Breite, RxSpinEdit_Hoehe,
           RxSpinEdit_Aufloesung, CheckBox_Proportionen_erhalten, ComboBox_PixelFormat, OKBtn})
    disconnect(control, nullptr, this, nullptr);
}

void TBitmapSizeDlg::FormCreate() {
  TBitmapSizeState& s = BitmapSizeState();
  if (s.HaveSavedValues) {
    s.BitmapSizeUpdating = true;
    RxSpinEdit_PixelBreite->setValue(s.SavedPixelWidth);
    RxSpinEdit_PixelHoehe->setValue(s.SavedPixelHeight);
    RxSpinEdit_Breite->setValue(s.SavedWidthCm);
    RxSpinEdit_Hoehe->setValue(s.SavedHeightCm);
    RxSpinEdit_Aufloesung->setValue(s.SavedResolution);
    s.BitmapSizeUpdating = false;
  }
  const int format = s.BitmapPixelFormat >= 1 && s.BitmapPixelFormat <= kBitmapPixelFormatCount
                         ? s.BitmapPixelFormat
                         : 6;
  ComboBox_PixelFormat->setCurrentIndex(format - 1);
  s.SavedPixelWidth = RxSpinEdit_PixelBreite->value();
  s.SavedPixelHeight = RxSpinEdit_PixelHoehe->value();
  RxSpinEdit_AufloesungChange();
}

void TBitmapSizeDlg::ConnectHandlers() {
  connect(RxSpinEdit_PixelBreite, &QSpinBox::valueChanged, this,
          &TBitmapSizeDlg::RxSpinEdit_PixelBreiteChange);
  connect(RxSpinEdit_PixelHoehe, &QSpinBox::valueChanged, this,
          &TBitmapSizeDlg::RxSpinEdit_PixelHoeheChange);
  connect(RxSpinEdit_Breite, &QDoubleSpinBox::valueChanged, this,
          &TBitmapSizeDlg::RxSpinEdit_BreiteChange);
  connect(RxSpinEdit_Hoehe, &QDoubleSpinBox::valueChanged, this,
          &TBitmapSizeDlg::RxSpinEdit_HoeheChange);
  connect(RxSpinEdit_Aufloesung, &QDoubleSpinBox::valueChanged, this,
          &TBitmapSizeDlg::RxSpinEdit_AufloesungChange);
  for (QDoubleSpinBox* edit : {RxSpinEdit_Breite, RxSpinEdit_Hoehe, RxSpinEdit_Aufloesung})
    connect(edit, &QDoubleSpinBox::editingFinished, this,
            [this, edit] { RxSpinEdit_BreiteExit(edit); });
  connect(CheckBox_Proportionen_erhalten, &QCheckBox::toggled, this,
          &TBitmapSizeDlg::CheckBox_Proportionen_erhaltenClick);
  connect(ComboBox_PixelFormat, &QComboBox::currentIndexChanged, this,
          &TBitmapSizeDlg::ComboBox_PixelFormatChange);
}

void TBitmapSizeDlg::RxSpinEdit_PixelBreiteChange() {
  if (BitmapSizeState().BitmapSizeUpdating) return;
  const ScopedValue updating(BitmapSizeState().BitmapSizeUpdating, true);
  TBitmapSizeState& s = BitmapSizeState();
  const int32_t w = RxSpinEdit_PixelBreite->value();
  s.BitmapWidth = w;
  RxSpinEdit_Breite->setValue(w / (s.PixelsPerMetre * kPerCentimetre));
  if (CheckBox_Proportionen_erhalten->isChecked()) {
    RxSpinEdit_PixelHoehe->setValue(RxSpinEdit_PixelBreite->value());
    RxSpinEdit_Hoehe->setValue(RxSpinEdit_Breite->value());
  }
}

void TBitmapSizeDlg::RxSpinEdit_PixelHoeheChange() {
  if (BitmapSizeState().BitmapSizeUpdating) return;
  const ScopedValue updating(BitmapSizeState().BitmapSizeUpdating, true);
  TBitmapSizeState& s = BitmapSizeState();
  const int32_t h = RxSpinEdit_PixelHoehe->value();
  s.BitmapHeight = h;
  RxSpinEdit_Hoehe->setValue(h / (s.PixelsPerMetre * kPerCentimetre));
  if (CheckBox_Proportionen_erhalten->isChecked()) {
    RxSpinEdit_PixelBreite->setValue(RxSpinEdit_PixelHoehe->value());
    RxSpinEdit_Breite->setValue(RxSpinEdit_Hoehe->value());
  }
}

void TBitmapSizeDlg::RxSpinEdit_BreiteChange() {
  if (BitmapSizeState().BitmapSizeUpdating) return;
  const ScopedValue updating(BitmapSizeState().BitmapSizeUpdating, true);
  TBitmapSizeState& s = BitmapSizeState();
  const int32_t w = RoundHalfEven(RxSpinEdit_Breite->value() * s.PixelsPerMetre * kPerCentimetre);
  s.BitmapWidth = w;
  RxSpinEdit_PixelBreite->setValue(w);
  if (CheckBox_Proportionen_erhalten->isChecked()) {
    RxSpinEdit_Hoehe->setValue(RxSpinEdit_Breite->value());
    RxSpinEdit_PixelHoehe->setValue(RxSpinEdit_PixelBreite->value());
  }
}

void TBitmapSizeDlg::RxSpinEdit_HoeheChange() {
  if (BitmapSizeState().BitmapSizeUpdating) return;
  const ScopedValue updating(BitmapSizeState().BitmapSizeUpdating, true);
  TBitmapSizeState& s = BitmapSizeState();
  const int32_t h = RoundHalfEven(RxSpinEdit_Hoehe->value() * s.PixelsPerMetre * kPerCentimetre);
  s.BitmapHeight = h;
  RxSpinEdit_PixelHoehe->setValue(h);
  if (CheckBox_Proportionen_erhalten->isChecked()) {
    RxSpinEdit_Breite->setValue(RxSpinEdit_Hoehe->value());
    RxSpinEdit_PixelBreite->setValue(RxSpinEdit_PixelHoehe->value());
  }
}

void TBitmapSizeDlg::RxSpinEdit_AufloesungChange() {
  if (BitmapSizeState().BitmapSizeUpdating) return;
  const ScopedValue updating(BitmapSizeState().BitmapSizeUpdating, true);
  TBitmapSizeState& s = BitmapSizeState();
  s.PixelsPerMetre = RoundHalfEven(RxSpinEdit_Aufloesung->value() / kInchMetres);
  s.BitmapWidth = RoundHalfEven(RxSpinEdit_Breite->value() * s.PixelsPerMetre * kPerCentimetre);
  s.BitmapHeight = RoundHalfEven(RxSpinEdit_Hoehe->value() * s.PixelsPerMetre * kPerCentimetre);
  RxSpinEdit_PixelBreite->setValue(s.BitmapWidth);
  RxSpinEdit_PixelHoehe->setValue(s.BitmapHeight);
}

void TBitmapSizeDlg::RxSpinEdit_BreiteExit(QDoubleSpinBox* edit) {
  // Shows the value clamped and with two decimals; a changed value runs its handler.
  edit->setValue(edit->value());
}

void TBitmapSizeDlg::CheckBox_Proportionen_erhaltenClick(bool checked) {
  const TBitmapSizeState& s = BitmapSizeState();
  if (!checked || s.BitmapSizeUpdating) return;
  // Each write runs its handler even when the value stays the same, so that width and height
  // always end equal.
  {
    const QSignalBlocker blocker(RxSpinEdit_PixelBreite);
    RxSpinEdit_PixelBreite->setValue(s.SavedPixelWidth);
  }
  RxSpinEdit_PixelBreiteChange();
  {
    const QSignalBlocker blocker(RxSpinEdit_PixelHoehe);
    RxSpinEdit_PixelHoehe->setValue(s.SavedPixelHeight);
  }
  RxSpinEdit_PixelHoeheChange();
}

void TBitmapSizeDlg::ComboBox_PixelFormatChange(int index) {
  if (index >= 0) BitmapSizeState().BitmapPixelFormat = static_cast<uint8_t>(index + 1);
}

void TBitmapSizeDlg::OKBtnClick() {
  TBitmapSizeState& s = BitmapSizeState();
  s.SavedPixelWidth = RxSpinEdit_PixelBreite->value();
  s.SavedPixelHeight = RxSpinEdit_PixelHoehe->value();
  s.SavedWidthCm = RxSpinEdit_Breite->value();
  s.SavedHeightCm = RxSpinEdit_Hoehe->value();
  s.SavedResolution = RoundHalfEven(RxSpinEdit_Aufloesung->value());
  s.HaveSavedValues = true;
  s.BitmapWidth = s.SavedPixelWidth;
  s.BitmapHeight = s.SavedPixelHeight;
  done(mrOk);
}

}  // namespace nb
