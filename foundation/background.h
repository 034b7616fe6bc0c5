// TBackground: a paint-only pane that tiles the dialog texture so that all panes of one window
// show one seamless texture, anchored at the window's client origin however they are nested.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QPainter;

namespace nb {

enum class TAlign { alNone, alClient };

// Where the tiling origin lies in the control's own coordinates: the window's client origin
// seen from the control; without a window above it, the control's own Left and Top.
QPoint GetTileOrigin(const QWidget* control);

// Left (or top) edge of the first tile for a rectangle starting at start when a tile corner
// lies on origin: x0 <= start < x0 + size.
int FirstTileEdge(int origin, int start, int size);

// Fills dest (right and bottom exclusive, as QRect::x() + width()) with copies of bitmap such
// that a tile corner lies on origin. An empty bitmap draws nothing.
void TileBitmap(QPainter& canvas, const QPixmap& bitmap, const QRect& dest, QPoint origin);

class TBackground : public QWidget {
  Q_OBJECT

 public:
  explicit TBackground(QWidget* parent = nullptr);

  // Not owned: the pixmap shares the image of whoever holds it.
  void SetBkgndImage(const QPixmap& image);
  const QPixmap& BkgndImage() const { return image_; }

  // alClient (the default): outside a layout the pane fills its parent inside the parent's
  // frame and follows its size; inside a layout the layout places it.
  void SetAlign(TAlign align);
  TAlign Align() const { return align_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FollowParent();
  void FitToParent();

  QPixmap image_;
  TAlign align_ = TAlign::alClient;
  QWidget* followed_ = nullptr;
};

}  // namespace nb
