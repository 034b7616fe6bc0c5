/*
 * Paints a window's dialog texture behind panes so the tiles line up across nested panes.
 * GetTileOrigin finds the window's client origin as seen from a pane, FirstTileEdge moves that
 * origin back to the first tile that covers the pane's left or top edge, and TileBitmap draws the
 * tiles from there. TBackground watches its current parent and, with alClient outside a layout,
 * keeps its geometry equal to the parent's contents rectangle.
 */
#include "foundation/background.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

namespace nb {

// Returns at the first ancestor that is a window, giving the window's global origin minus the
// control's global origin. Only a control with no window above it falls back to pos().
QPoint GetTileOrigin(const QWidget* control) {
  QPoint p = control->pos();
  for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
    if (w->isWindow()) return w->mapToGlobal(QPoint(0, 0)) - control->mapToGlobal(QPoint(0, 0));
  }
  return p;
}

// Example: origin 30, start 12, size 10 gives 18 % 10 + 12 = 20, which is past start, so the
// result is 10. Origin 5 gives -7 % 10 + 12 = 5, and 5 <= 12 < 15 holds as it is. The caller must
// pass a size above zero.
int FirstTileEdge(int origin, int start, int size) {
  // Truncating remainder, with the sign of the dividend; 64 bits so no edge can overflow.
  int64_t x0 = (static_cast<int64_t>(origin) - start) % size + start;
  if (x0 > start) x0 -= size;
  return static_cast<int>(x0);
}

void TileBitmap(QPainter& canvas, const QPixmap& bitmap, const QRect& dest, QPoint origin) {
  const int w = bitmap.width(), h = bitmap.height();
  if (w <= 0 || h <= 0 || dest.isEmpty()) return;
  const int64_t right = static_cast<int64_t>(dest.x()) + dest.width();
  const int64_t bottom = static_cast<int64_t>(dest.y()) + dest.height();
  const int x0 = FirstTileEdge(origin.x(), dest.x(), w);
  const int y0 = FirstTileEdge(origin.y(), dest.y(), h);
  // Both loops step in 64 bits, so adding one more tile past the last edge cannot overflow int.
  for (int64_t y = y0; y < bottom; y += h) {
    for (int64_t x = x0; x < right; x += w) {
      const QRect tile(static_cast<int>(x), static_cast<int>(y), w, h);
      const QRect d = tile.intersected(dest);
      if (d.isEmpty()) continue;
      // The source rectangle is d shifted into the tile's own coordinates, so a tile cut by dest
      // draws only its visible part.
      canvas.drawPixmap(d, bitmap, d.translated(-tile.x(), -tile.y()));
    }
  }
}

TBackground::TBackground(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Background"));
  FollowParent();
}

void TBackground::SetBkgndImage(const QPixmap& image) {
  image_ = image;
  update();
}

void TBackground::SetAlign(TAlign align) {
  align_ = align;
  FitToParent();
}

void TBackground::paintEvent(QPaintEvent*) {
  // A pane with no parent draws nothing, and neither does a pane with an empty image.
  if (image_.isNull() || image_.width() == 0 || image_.height() == 0 || !parentWidget()) return;
  QPainter p(this);
  TileBitmap(p, image_, rect(), GetTileOrigin(this));
}

bool TBackground::event(QEvent* event) {
  // A new parent means a new widget to follow: the filter moves from the old parent to the new
  // one, and the geometry is fitted again.
  if (event->type() == QEvent::ParentChange) FollowParent();
  return QWidget::event(event);
}

bool TBackground::eventFilter(QObject* watched, QEvent* event) {
  if (watched == followed_ &&
      (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
    FitToParent();
  return QWidget::eventFilter(watched, event);
}

void TBackground::FollowParent() {
  // The old parent's filter is removed first, so resizes of a former parent no longer move this
  // pane.
  if (followed_) followed_->removeEventFilter(this);
  followed_ = parentWidget();
  if (followed_) followed_->installEventFilter(this);
  FitToParent();
}

void TBackground::FitToParent() {
  QWidget* parent = parentWidget();
  if (align_ != TAlign::alClient || !parent) return;
  // A layout that holds the pane owns its geometry, so the pane is not resized here.
  if (parent->layout() && parent->layout()->indexOf(this) >= 0) return;
  setGeometry(parent->contentsRect());
}

}  // namespace nb
