// The picture window: borderless over the whole screen, the picture cut to the mask over its
// shadow, in the editor's background colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <memory>

namespace Ui {
class TBitmapForm;
}
class QLabel;

namespace mw {

class TBitmapForm : public QWidget {
  Q_OBJECT

 public:
  explicit TBitmapForm(QWidget* parent = nullptr);
  ~TBitmapForm() override;

  // The picture shown in Image; null while none is loaded.
  QImage& Picture() { return picture_; }
  void SetPicture(QImage picture);

  void RenderShadow(int32_t ratio, bool visible);
  void SetShadowVisible(bool visible);
  const QImage& ShadowImage() const { return shadow_; }

  QColor BackgroundColor() const { return background_; }
  void SetBackgroundColor(QColor c);

  // Panel_Image, Image and Image_Shadow at Rect (window coordinates).
  void PlacePicture(const QRect& rect);
  // The visible shape of Panel_Image.
  void SetPictureMask(const QRegion& mask);
  QRegion PictureMask() const { return mask_; }
  // Label_Note: where a skin of the picture and the shape would not show as the editor does.
  void SetNote(const QString& note);

  QWidget* Panel_Image() const;
  QLabel* Label_Coord() const;
  QLabel* Image_Shadow() const;
  QLabel* Label_Note() const;

 private:
  void FormCreate();

  std::unique_ptr<Ui::TBitmapForm> ui_;
  QImage picture_;
  QImage shadow_;
  QColor background_{0x80, 0x80, 0x80};
  QRegion mask_;
};

}  // namespace mw
