#include "regioneditor/mw_display.h"

#include <QApplication>
#include <QColorDialog>
#include <QStringList>

#include "platform/mask_region.h"
#include "regioneditor/mw_bitmap.h"
#include "regioneditor/mw_cursor.h"
#include "regioneditor/mw_main.h"
#include "regioneditor/mw_mouse_modes.h"
#include "ui_mw_main.h"

namespace mw {

QString ShapeNote(const GameShape& shape) {
  if (shape.Refused)
    return QString::fromUtf8(
               "Die Form hat %1 Rechtecke, ein Skin-Fenster höchstens %2: das Spiel lädt "
               "diesen Umriss nicht und nimmt das Standard-Skin.")
        .arg(shape.Rects)
        .arg(nb::kMaxWindowShapeRects);
  if (shape.Whole)
    return QString::fromUtf8(
        "Von der Form bleibt nichts übrig: das Spiel zeigt das ganze Fenster.");
  return {};
}

QString PixelGapNote() {
  return QString::fromUtf8(
      "Die Bildpunkte dieser Datei folgen nicht direkt auf die Farbtabelle. Ein Skin übernimmt "
      "die Lücke, und das Spiel zeigt das Bild darin verschoben und in falschen Farben: die Datei "
      "ohne Lücke (ohne Farbprofil) speichern, bevor sie in den Skin kommt.");
}

void PictureDisplay::SetWindows(TBitmapForm& bitmap, TCursorForm& cursor) {
  bitmap_ = &bitmap;
  cursor_ = &cursor;
}

void PictureDisplay::TakePicture() {
  if (bitmap_) picture_ = &bitmap_->Picture();
}

void PictureDisplay::SetPicture(QImage picture, bool pixelGap) {
  if (!bitmap_) return;
  pixelGap_ = pixelGap;
  bitmap_->SetPicture(std::move(picture));
  TakePicture();
  RenderShadow();
}

void PictureDisplay::RenderShadow() {
  const Ui::TMainForm& u = owner_.Controls();
  if (bitmap_)
    bitmap_->RenderShadow(u.SpinEdit_Shadow->value(), u.CheckBox_ShowShadow->isChecked());
}

void PictureDisplay::ShowShape(const TRegionList& regions) {
  if (!bitmap_) return;
  const QImage& picture = bitmap_->Picture();
  const int w = picture.width(), h = picture.height();
  const bool wasHidden = bitmap_->isHidden();
  if (wasHidden)
    bitmap_->PlacePicture(QRect((bitmap_->width() - w) / 2, (bitmap_->height() - h) / 2, w, h));
  const QSize panel = bitmap_->Panel_Image()->size();
  shape_ = GameWindowShape(regions, panel.width(), panel.height());
  // A refused skin never shows: the game takes its built-in skin instead.
  bitmap_->SetPictureMask(shape_.Refused ? QRegion() : shape_.Shape);
  QStringList notes;
  if (pixelGap_) notes << PixelGapNote();
  if (const QString note = ShapeNote(shape_); !note.isEmpty()) notes << note;
  bitmap_->SetNote(notes.join('\n'));
  if (wasHidden) {
    bitmap_->show();
    owner_.activateWindow();
    owner_.raise();
  }
}

void PictureDisplay::HidePicture() {
  if (bitmap_) bitmap_->hide();
}

void PictureDisplay::PlaceCrosshair(TRegionPoint p) {
  if (cursor_ && bitmap_) cursor_->PlaceOnPoint(p, *bitmap_);
  owner_.Mouse().UpdateCursorVisibility();
}

void PictureDisplay::HideCrosshair() {
  if (cursor_) cursor_->hide();
}

QColor PictureDisplay::GetBkgndColor() const {
  return bitmap_ ? bitmap_->BackgroundColor() : QColor(0x80, 0x80, 0x80);
}

void PictureDisplay::SetBkgndColor(QColor c) {
  QWidget* swatch = owner_.Controls().Shape_Bkgnd;
  QPalette pal = swatch->palette();
  pal.setColor(QPalette::Window, c);
  swatch->setPalette(pal);
  if (!bitmap_) return;
  bitmap_->SetBackgroundColor(c);
  RenderShadow();
}

void PictureDisplay::Button_BkgndColorClick() {
  std::optional<QColor> chosen;
  if (ColorChooser) {
    chosen = ColorChooser(GetBkgndColor());
  } else {
    QColorDialog dialog(GetBkgndColor(), &owner_);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedColor();
  }
  if (chosen && chosen->isValid()) SetBkgndColor(*chosen);
}

void PictureDisplay::SpinEdit_ShadowChange() {
  if (bitmap_) bitmap_->SetShadowVisible(owner_.Controls().CheckBox_ShowShadow->isChecked());
}

void PictureDisplay::SpinEdit_CrossHairChange() {
  if (cursor_) cursor_->SetCrossHairGap(owner_.Controls().SpinEdit_CrossHair->value());
}

void PictureDisplay::Refuse() {
  if (Beep)
    Beep();
  else
    QApplication::beep();
}

}  // namespace mw
