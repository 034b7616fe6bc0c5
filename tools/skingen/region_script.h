// The window outline as a resource script, written by the region editor's own writer: header,
// one RCDATA block of added and one of subtracted polygons, CR LF line ends, Windows-1252 text.
#pragma once

#include <string>
#include <vector>

#include "skin_tables.h"

namespace skingen {

// The added polygons are numbered first; polygons of fewer than 3 points are left out.
std::string RegionScript(const std::vector<Polygon>& add, const std::vector<Polygon>& sub);

}  // namespace skingen
