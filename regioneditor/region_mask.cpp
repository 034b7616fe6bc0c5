#include "regioneditor/region_mask.h"

#include <QPolygon>

#include <algorithm>

#include "platform/mask_region.h"
#include "regioneditor/region_mask_rects.h"

namespace mw {

std::optional<QRegion> CreatePolygonRegion(const TCoordList& list) {
  if (list.Count() < 3) return std::nullopt;
  QPolygon polygon;
  polygon.reserve(list.Count());
  for (const TRegionPoint& p : list.Points()) polygon << QPoint(p.x, p.y);
  return QRegion(polygon, Qt::WindingFill);
}

QRegion BuildMask(const TRegionList& regions, int width, int height) {
  return nb::MaskRegion(MaskRects(regions, width, height));
}

QImage RenderShadowImage(const QImage& picture, QColor background, int ratio) {
  QImage shadow = picture.convertToFormat(QImage::Format_RGB888);
  const int bg[3] = {background.red(), background.green(), background.blue()};
  const int keep = 255 - ratio;
  for (int y = 0; y < shadow.height(); ++y) {
    uchar* row = shadow.scanLine(y);
    for (int x = 0; x < shadow.width() * 3; ++x) {
      const int c = (bg[x % 3] * keep + row[x] * ratio) / 255;
      row[x] = static_cast<uchar>(std::clamp(c, 0, 255));
    }
  }
  return shadow;
}

}  // namespace mw
