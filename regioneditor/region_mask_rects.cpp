#include "regioneditor/region_mask_rects.h"

namespace mw {

std::vector<nb::MaskRect> MaskRects(const TRegionList& regions, int32_t width, int32_t height) {
  std::vector<nb::MaskPolygon> added, subtracted;
  for (int32_t i = 0; i < regions.Count(); ++i) {
    const TCoordList& r = regions[i];
    if (r.Count() < 3) continue;
    nb::MaskPolygon& polygon = (r.Kind == kKindSub ? subtracted : added).emplace_back();
    polygon.reserve(r.Points().size());
    for (const TRegionPoint& p : r.Points()) polygon.push_back({p.x, p.y});
  }
  return nb::BuildPolygonMask(added.empty() ? nullptr : &added, subtracted, width, height);
}

}  // namespace mw
