/*
 * Copies the added polygons, then the subtracted ones, into the region editor's own region list,
 * each as a coordinate list tagged with its kind, and returns whatever the editor's script writer
 * produces.
 */
#include "region_script.h"

#include <memory>

#include "regioneditor/region_model.h"
#include "regioneditor/region_script.h"

namespace skingen {

std::string RegionScript(const std::vector<Polygon>& add, const std::vector<Polygon>& sub) {
  mw::TRegionList regions;
  for (const auto& [kind, polygons] :
       {std::pair{mw::kKindAdd, &add}, std::pair{mw::kKindSub, &sub}}) {
    for (const Polygon& polygon : *polygons) {
      auto region = std::make_unique<mw::TCoordList>(kind);
      for (const Point16& p : polygon) region->AddPoint({p.x, p.y});
      regions.Add(std::move(region));
    }
  }
  return mw::RegionScript(regions);
}

}  // namespace skingen
