// Region lists as tests build them: regions appended in the order given, whatever their kind,
// as a project file holds them.
#pragma once

#include <memory>
#include <vector>

#include "regioneditor/region_model.h"

namespace mw::test {

inline void AddRegion(TRegionList& regions, uint8_t kind, const std::vector<TRegionPoint>& points) {
  auto r = std::make_unique<TCoordList>(kind);
  for (const TRegionPoint& p : points) r->AddPoint(p);
  regions.Add(std::move(r));
}

}  // namespace mw::test
