// The main window's part that shows the session on the other two windows: the picture placed
// on the picture window and cut to the shape the game would give a skin's window, its shadow
// and background colour, and the crosshair on the selected point.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

#include "regioneditor/region_mask.h"
#include "regioneditor/region_model.h"

namespace mw {

class TBitmapForm;
class TCursorForm;
class TMainForm;

class PictureDisplay {
 public:
  explicit PictureDisplay(TMainForm& owner) : owner_(owner) {}

  // The other two windows, created after the main window.
  void SetWindows(TBitmapForm& bitmap, TCursorForm& cursor);
  TBitmapForm* BitmapForm() const { return bitmap_; }
  TCursorForm* CursorForm() const { return cursor_; }

  // PictureBitmap: the picture window's image, taken at the first activation; empty while no
  // picture is loaded.
  void TakePicture();
  bool HasPicture() const { return picture_ && !picture_->isNull(); }
  const QImage* Picture() const { return picture_; }
  // A new picture with its shadow, rendered by the shadow edits. PixelGap: its file's pixels do
  // not follow the colour table at once, which the picture window notes.
  void SetPicture(QImage picture, bool pixelGap);

  // The picture placed while its window is hidden, then cut to the game's shape of Regions and
  // shown; the main window keeps the keyboard.
  void ShowShape(const TRegionList& regions);
  void HidePicture();
  // What the game makes of the regions last shown.
  const GameShape& Shape() const { return shape_; }

  // Label_Coord shows P and the crosshair's crossing lies on P; the crosshair rule decides
  // whether it is seen.
  void PlaceCrosshair(TRegionPoint p);
  void HideCrosshair();

  QColor GetBkgndColor() const;
  // The swatch and the picture window take C, and the shadow is rendered again.
  void SetBkgndColor(QColor c);
  // Chooses the background colour; tests replace the colour dialog. None: cancelled.
  std::function<std::optional<QColor>(QColor current)> ColorChooser;
  void Button_BkgndColorClick();
  void Shape_BkgndMouseDown() { Button_BkgndColorClick(); }
  void SpinEdit_ShadowChange();
  void SpinEdit_CrossHairChange();

  // Sounds when an edit is refused; the system beep unless a test replaces it.
  std::function<void()> Beep;
  void Refuse();

 private:
  void RenderShadow();

  TMainForm& owner_;
  TBitmapForm* bitmap_ = nullptr;
  TCursorForm* cursor_ = nullptr;
  QImage* picture_ = nullptr;
  GameShape shape_;
  bool pixelGap_ = false;
};

// The note the picture window shows when the game would not show the shape drawn: none when it
// would.
QString ShapeNote(const GameShape& shape);
// The note on a picture whose file has a gap before its pixels.
QString PixelGapNote();

}  // namespace mw
