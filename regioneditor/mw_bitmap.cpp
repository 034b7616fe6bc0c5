#include "regioneditor/mw_bitmap.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "regioneditor/region_mask.h"
#include "ui_mw_bitmap.h"

namespace mw {

TBitmapForm::TBitmapForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui_(new Ui::TBitmapForm) {
  ui_->setupUi(this);
  // The main window keeps the keyboard; this one only shows.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  ui_->Panel_Image->raise();
  SetBackgroundColor(background_);
  FormCreate();
}

TBitmapForm::~TBitmapForm() = default;

void TBitmapForm::FormCreate() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  setGeometry(0, 0, screen.width(), screen.height());
}

void TBitmapForm::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  ui_->Image->setPixmap(QPixmap::fromImage(picture_));
}

void TBitmapForm::RenderShadow(int32_t ratio, bool visible) {
  SetShadowVisible(visible);
  shadow_ = RenderShadowImage(picture_, background_, ratio);
  ui_->Image_Shadow->setPixmap(QPixmap::fromImage(shadow_));
}

void TBitmapForm::SetShadowVisible(bool visible) {
  ui_->Image_Shadow->setVisible(visible);
}

void TBitmapForm::SetBackgroundColor(QColor c) {
  background_ = c;
  for (QWidget* w : {static_cast<QWidget*>(this), ui_->Panel_Image}) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
  }
}

void TBitmapForm::PlacePicture(const QRect& rect) {
  ui_->Panel_Image->setGeometry(rect);
  ui_->Image->setGeometry(0, 0, rect.width(), rect.height());
  ui_->Image_Shadow->setGeometry(rect);
}

void TBitmapForm::SetPictureMask(const QRegion& mask) {
  mask_ = mask;
  // An empty mask means "no mask" to Qt, so a panel with nothing left is hidden instead.
  ui_->Panel_Image->setVisible(!mask.isEmpty());
  if (!mask.isEmpty()) ui_->Panel_Image->setMask(mask);
  ui_->Panel_Image->update();
}

void TBitmapForm::SetNote(const QString& note) {
  ui_->Label_Note->setText(note);
}

QWidget* TBitmapForm::Panel_Image() const {
  return ui_->Panel_Image;
}
QLabel* TBitmapForm::Label_Coord() const {
  return ui_->Label_Coord;
}
QLabel* TBitmapForm::Image_Shadow() const {
  return ui_->Image_Shadow;
}
QLabel* TBitmapForm::Label_Note() const {
  return ui_->Label_Note;
}

}  // namespace mw
