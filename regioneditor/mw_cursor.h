// The crosshair window: 120 x 120, red, shaped to a thin ring and a cross with a gap in the
// middle, placed so that its crossing lies on the selected point's pixel.
#pragma once

#include <QRegion>
#include <QWidget>

#include "regioneditor/region_model.h"

namespace mw {

class TBitmapForm;

class TCursorForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 120;

  explicit TCursorForm(QWidget* parent = nullptr);

  // The shape for Gap (0: the whole cross).
  static QRegion CrossHairShape(int32_t gap);
  void SetCrossHairGap(int32_t gap);
  QRegion Shape() const { return shape_; }

  // Label_Coord shows P; the window moves so that (59, 59) covers P on the picture.
  void PlaceOnPoint(TRegionPoint p, TBitmapForm& bitmap);

 private:
  QRegion shape_;
};

}  // namespace mw
