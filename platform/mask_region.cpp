#include "platform/mask_region.h"

#include <QPoint>
#include <QRect>

namespace nb {

QRegion MaskRegion(const std::vector<MaskRect>& rects) {
  std::vector<QRect> qrects;
  qrects.reserve(rects.size());
  for (const MaskRect& r : rects)
    qrects.emplace_back(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
  QRegion region;
  // The builder's bands are already in the form a region keeps its rectangles in.
  if (!qrects.empty()) region.setRects(qrects.data(), static_cast<int>(qrects.size()));
  return region;
}

}  // namespace nb
