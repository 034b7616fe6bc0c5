/*
 * Turns region lists into QRegions: one polygon per list, the mask clipped to the picture, and the
 * game's window shape with its rectangle count. It also blends the picture with the background to
 * make the shadow.
 */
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

GameShape GameWindowShape(const TRegionList& regions, int width, int height) {
  std::vector<nb::MaskPolygon> lists[2];
  for (int32_t i = 0; i < regions.Count(); ++i) {
    const TCoordList& r = regions[i];
    // Lists shorter than kMinMaskPolygonPoints go into neither polygon list.
    if (r.Count() < static_cast<int32_t>(nb::kMinMaskPolygonPoints)) continue;
    // Slot 0 holds additive lists and slot 1 subtractive ones; any kind other than kKindSub counts
    // as additive.
    nb::MaskPolygon& polygon = lists[r.Kind == kKindSub ? 1 : 0].emplace_back();
    for (const TRegionPoint& p : r.Points()) polygon.push_back({p.x, p.y});
  }
  const QRegion whole(0, 0, width, height);
  GameShape result;
  QRegion shape =
      lists[0].empty() ? whole : nb::MaskRegion(nb::BuildPolygonMask(&lists[0], {}, width, height));
  if (!lists[1].empty())
    shape = shape.subtracted(nb::MaskRegion(nb::BuildPolygonMask(&lists[1], {}, width, height)));
  // Counted on the computed shape, before an empty shape is replaced by the whole window.
  result.Rects = shape.rectCount();
  result.Refused = result.Rects > nb::kMaxWindowShapeRects;
  result.Whole = shape.isEmpty();
  result.Shape = result.Whole ? whole : std::move(shape);
  return result;
}

QImage RenderShadowImage(const QImage& picture, QColor background, int ratio) {
  QImage shadow = picture.convertToFormat(QImage::Format_RGB888);
  const int bg[3] = {background.red(), background.green(), background.blue()};
  const int keep = 255 - ratio;
  for (int y = 0; y < shadow.height(); ++y) {
    uchar* row = shadow.scanLine(y);
    // Each pixel takes three bytes in R, G, B order, so x % 3 picks the channel; row padding is
    // left alone.
    for (int x = 0; x < shadow.width() * 3; ++x) {
      // Background 128, picture 255, ratio 100: (128*155 + 255*100) / 255 = 177.
      const int c = (bg[x % 3] * keep + row[x] * ratio) / 255;
      row[x] = static_cast<uchar>(std::clamp(c, 0, 255));
    }
  }
  return shadow;
}

}  // namespace mw
